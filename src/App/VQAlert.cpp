/*
 * Shows at most one alert at a time from one process-wide instance. Every overload funnels into
 * the styled showAlertWithTitle, which refuses while m_alertView is set, turns button into a list
 * of titles, builds the alert and routes its taps to alertView. Because m_alertView is a QPointer,
 * an alert destroyed without a tap also clears it, so the next call can show again.
 */
#include "App/VQAlert.h"

#include <QCoreApplication>
#include <QStringList>
#include <utility>

VQAlert* VQAlert::current()
{
    // Made once and never deleted, so it lives for the whole process.
    static VQAlert* instance = new VQAlert();
    return instance;
}

kit::AlertView* VQAlert::showAlertWithTitle(const QString& title, const QString& content, const QVariant& button,
                                            Block block)
{
    return showAlertWithTitle(title, content, button, kit::AlertView::Style::Default, std::move(block));
}

kit::AlertView* VQAlert::showAlertWithTitle(const QString& title, const QString& content, const QVariant& button,
                                            kit::AlertView::Style alertViewStyle, Block block)
{
    if (m_alertView)
        return nullptr;
    QStringList titles;
    // A QString gives one button; a QStringList or QVariantList gives one per element through
    // toStringList, so ["OK", "Cancel"] gives indices 0 and 1; any other type returns nullptr
    // before anything is built.
    if (button.typeId() == QMetaType::QString)
        titles << button.toString();
    else if (button.typeId() == QMetaType::QStringList || button.typeId() == QMetaType::QVariantList)
        titles = button.toStringList();
    else
        return nullptr;

    auto* alert = new kit::AlertView(title, content);
    for (const QString& t : std::as_const(titles))
        alert->addButton(t);
    alert->setAlertViewStyle(alertViewStyle);
    alert->onButtonClicked = [this](kit::AlertView* a, int index) { alertView(a, index); };
    // Recorded only after every check has passed, so a refused call leaves the current alert and
    // its closure untouched.
    m_alertView = alert;
    m_block = std::move(block);
    alert->show();
    return alert;
}

kit::AlertView* VQAlert::showTipWithContent(const QString& content, const QVariant& button, Block block)
{
    return showAlertWithTitle(QCoreApplication::translate("VQAlert", "Tip"), content, button, std::move(block));
}

kit::AlertView* VQAlert::showAlertWithContent(const QString& content, const QVariant& button, Block block)
{
    return showAlertWithTitle(QCoreApplication::translate("VQAlert", "Alert"), content, button, std::move(block));
}

kit::AlertView* VQAlert::showAlertWithTitle(const QString& title, const QVariant& button)
{
    return showAlertWithTitle(title, QString(), button, Block());
}

void VQAlert::alertView(kit::AlertView* alertView, int clickedButtonAtIndex)
{
    // Taps from any alert other than the current one are ignored.
    if (!alertView || alertView != m_alertView)
        return;
    // Cleared before the closure runs, so the closure itself can show a follow-up alert;
    // std::exchange also empties m_block.
    m_alertView = nullptr;
    const Block block = std::exchange(m_block, Block());
    if (block)
        block(alertView, clickedButtonAtIndex);
}
