#pragma once
#include "kit/TableView.h"

#include <QPointer>
#include <functional>

namespace kit {
class ImageView;
}

// A table with a pull header and its own empty-list picture "v2_no_msg".
class KXTableView : public kit::TableView {
    Q_OBJECT
public:
    explicit KXTableView(const QRectF& frame = QRectF(), kit::TableViewStyle style = kit::TableViewStyle::Plain,
                         kit::View* superview = nullptr);
    ~KXTableView() override;

    // The empty-list picture, made on first access.
    kit::ImageView* imageView();

    // A pull header that runs block on refresh, replacing any earlier one.
    void addHeaderWithBlock(std::function<void()> block);
    // Ends the header's refreshing.
    void stopAllRefresh();
    // Adds the picture to the table, centred in it.
    void showEmptyDataView();
    // Takes the picture out of the table.
    void hideEmptyDataView();

private:
    QPointer<kit::ImageView> m_imageView;
};
