#pragma once
#include "kit/ImageView.h"
#include "Live/LiveMenuViewDelegate.h"
#include "kit/TableView.h"
#include "kit/View.h"
#include "kit/WeakDelegate.h"

#include <QPointer>
#include <QStringList>


// The room's menu, opened from the top bar's close button: a full-size backdrop (maskView) and, under the
// close button, a panel with three rows: help, the music switch and exit. A tap on row 1 flips the music
// setting and its switch picture; every row tap goes to the delegate, which decides what happens (the menu
// does not close itself). A tap on the backdrop goes to maskTapped.
class LiveMenuView : public kit::View, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kHelpText = QStringLiteral("帮助");
    static inline const QString kExitText = QStringLiteral("退出");
    static inline const QString kOpenMusicImage = QStringLiteral("livemenu-openmusic");
    static inline const QString kCloseMusicImage = QStringLiteral("livemenu-closemusic");
    static inline const QString kBackgroundImage = QStringLiteral("livemenu-bg");
    static constexpr qreal kRowHeight = 46;
    static constexpr qreal kPanelWidth = 150;
    static constexpr int kRows = 3;
    static constexpr int kMusicRow = 1;
    static constexpr int kExitRow = 2;

    explicit LiveMenuView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    kit::View* maskView() const { return m_maskView; }
    kit::TableView* menuTableView() const { return m_menuTableView; }
    kit::ImageView* backgroundImagView() const { return m_backgroundImagView; }
    // The music row's switch picture (made with that row).
    kit::ImageView* switchImageView() const { return m_switchImageView; }

    QStringList imageArray;
    QStringList textArray;
    // Starts from the sound player's setting each time a menu is made.
    bool openMusic = false;

    LiveMenuViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(LiveMenuViewDelegate* delegate) { m_delegate.set(delegate); }
    // A tap on the backdrop.
    std::function<void(LiveMenuView* menu)> maskTapped;

    void layoutSubviews() override;

    // kit::TableViewDataSource / kit::TableViewDelegate
    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    void didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

private:
    QString switchImageName() const;

    QPointer<kit::View> m_maskView;
    QPointer<kit::View> m_panel;
    QPointer<kit::ImageView> m_backgroundImagView;
    QPointer<kit::TableView> m_menuTableView;
    QPointer<kit::ImageView> m_switchImageView;
    kit::WeakDelegate<LiveMenuViewDelegate> m_delegate;
};
