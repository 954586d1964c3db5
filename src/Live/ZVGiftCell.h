#pragma once
#include "kit/Button.h"

#include <QPointer>

#include "App/Model/ZVGift.h"
namespace kit {
class ImageView;
class Label;
}

// One gift of the picker: its picture, its price and the selection mark. A tap on it selects it.
class ZVGiftCell : public kit::Button {
    Q_OBJECT
public:
    static inline const QString kImageFormat = QStringLiteral("live_gift_%1");
    static inline const QString kSelectedMark = QStringLiteral("muti-select");
    static inline const QString kComboMark = QStringLiteral("muti-click");
    static inline const QString kKeyMark = QStringLiteral("prize_key_icon1");

    explicit ZVGiftCell(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    ZVGift* gift() const { return m_gift; }
    void setGift(ZVGift* gift);
    void setSelected(bool selected);
    bool isCellSelected() const { return m_cellSelected; }
    // The name of the mark shown now (empty when none).
    QString markName() const { return m_markName; }

    kit::ImageView* image() const { return m_image; }
    kit::Label* lblTitle() const { return m_lblTitle; }
    kit::ImageView* imgSelect() const { return m_imgSelect; }

protected:
    void layoutSubviews() override;

private:
    void showMark(const QString& name);

    QPointer<ZVGift> m_gift;
    bool m_cellSelected = false;
    QString m_markName;
    kit::ImageView* m_image = nullptr;
    kit::Label* m_lblTitle = nullptr;
    kit::ImageView* m_imgSelect = nullptr;
};
