/*
 * Shared plumbing for the summary rows: makeTappable wires a view's tap through valueForTag to
 * jumoToHelpAction, and layoutColumns splits the content width into equal columns.
 */
#include "My/MyHome/View/Cell/MySummaryCell.h"

#include "kit/GestureRecognizer.h"

MySummaryCell::MySummaryCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
}

QString MySummaryCell::valueForTag(int tag)
{
    switch (tag) {
    case 1: case 2: return QStringLiteral("1");
    case 3: case 4: return QStringLiteral("2");
    case 5: case 6: return QStringLiteral("3");
    default: return QString();
    }
}

void MySummaryCell::makeTappable(kit::View* view)
{
    view->setUserInteractionEnabled(true);
    kit::View* tapped = view;
    // The tag and the handler are both read at tap time, so either may be set after this call.
    view->addGestureRecognizer(new kit::TapGestureRecognizer([this, tapped](kit::GestureRecognizer*) {
        if (jumoToHelpAction)
            jumoToHelpAction(valueForTag(tapped->tag()));
    }));
}

void MySummaryCell::layoutColumns(const QList<std::pair<kit::View*, kit::View*>>& columns)
{
    if (columns.isEmpty())
        return;
    // For a 375-wide, 68-high content view with three columns, each column is 125 wide; captions
    // span y 10 to 32 and values 34 to 58.
    const qreal w = contentView()->width() / qreal(columns.size()), h = contentView()->height();
    for (int i = 0; i < columns.size(); ++i) {
        columns[i].first->setFrame(QRectF(i * w, h / 2 - 24, w, 22));
        columns[i].second->setFrame(QRectF(i * w, h / 2, w, 24));
    }
}
