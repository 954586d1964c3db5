/*
 * Builds the city picker's bar and two-column wheel. The wheel is fed from a province list that is
 * loaded lazily on the first dataSource call, and the wheel's position is turned into the
 * selection text. Column 1 always reads the cities of the province selected in column 0, so a
 * province change reloads column 1 and puts it on its first row. Confirm and cancel both slide the
 * picker out; only confirm marks a choice and hands the text on after the slide ends.
 */
#include "My/PersonalInfo/CityPickerView.h"

#include "My/PersonalInfo/Model/KXLocation.h"
#include "Utils/AppColor.h"
#include "Utils/HMTool.h"

#include "kit/Application.h"
#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/Label.h"

CityPickerView::CityPickerView(const QRectF& frame, kit::View* superview) : BottomPickerView(frame, superview)
{
    setBackgroundColor(Qt::white);
    auto* bar = new kit::View(QRectF(), this);
    bar->setBackgroundColor(QColor(247, 247, 247));
    bar->setStringTag(QStringLiteral("bar"));
    m_lblTitle = new kit::Label(QRectF(), bar);
    m_lblTitle->setFont(kit::Font::systemFont(16));
    m_lblTitle->setTextAlignment(kit::TextAlignment::Center);
    m_leftBtn = new kit::Button(QRectF(), bar);
    m_leftBtn->setTitle(QStringLiteral("取消"));
    m_rightBtn = new kit::Button(QRectF(), bar);
    m_rightBtn->setTitle(QStringLiteral("确定"));
    for (kit::Button* b : {m_leftBtn.data(), m_rightBtn.data()}) {
        b->setTitleColor(AppColor::mainColor());
        b->titleLabel()->setFont(kit::Font::systemFont(16));
    }
    m_pickerView = new kit::PickerView(QRectF(), this);
    m_pickerView->setFont(kit::Font::systemFont(19));
    m_pickerView->setDelegate(this);
    m_pickerView->setDataSource(this);
    // setup wires the bar buttons, so it must run after they are created above.
    setup();
}

CityPickerView* CityPickerView::pickerViewWithTitle(const QString& title,
                                                    std::function<void(const QString&)> selection)
{
    const qreal width = kit::Application::shared().screenSize().width();
    // The height is the bar plus the wheel, 44 + 216 = 260. The caller places the frame, and show
    // then moves it up by those 260.
    auto* picker = new CityPickerView(QRectF(0, 0, width, kBarHeight + kWheelHeight));
    picker->m_lblTitle->setText(title);
    picker->selectionBlock = std::move(selection);
    return picker;
}

void CityPickerView::setup()
{
    QPointer<CityPickerView> self(this);
    m_rightBtn->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (!self)
            return;
        // Confirming counts as a choice even when the wheel was never turned.
        self->m_chosen = true;
        // The text is read before hiding, so the closure gets the selection as it stood at the
        // tap.
        const QString selection = self->selectedCity();
        // selectionBlock runs only after the slide-out ends, and only if the picker still exists.
        self->hide(true, [self, selection] {
            if (self && self->selectionBlock)
                self->selectionBlock(selection);
        });
    }, this);
    m_leftBtn->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->hide(true);
    }, this);
}

void CityPickerView::layoutSubviews()
{
    const qreal w = width();
    if (kit::View* bar = viewWithStringTag(QStringLiteral("bar")))
        bar->setFrame(QRectF(0, 0, w, kBarHeight));
    m_lblTitle->setFrame(QRectF(70, 0, w - 140, kBarHeight));
    m_leftBtn->setFrame(QRectF(0, 0, 64, kBarHeight));
    m_rightBtn->setFrame(QRectF(w - 64, 0, 64, kBarHeight));
    m_pickerView->setFrame(QRectF(0, kBarHeight, w, height() - kBarHeight));
}

const QList<KXProvince*>& CityPickerView::dataSource()
{
    // m_loaded is set before loading, so a failed load is not retried on every call; the list then
    // stays empty and both columns show no rows.
    if (!m_loaded) {
        m_loaded = true;
        m_location = KXLocation::load(this);
        if (m_location)
            m_dataSource = m_location->provinces;
    }
    return m_dataSource;
}

KXProvince* CityPickerView::selectedProvince()
{
    // value with a default gives nullptr for any row outside the list, as with an empty list.
    return dataSource().value(m_pickerView->selectedRowInComponent(0), nullptr);
}

int CityPickerView::numberOfRows(kit::PickerView*, int component)
{
    if (component == 0)
        return int(dataSource().size());
    // The city count follows column 0's current selection, which is why didSelectRow reloads
    // column 1.
    const KXProvince* province = selectedProvince();
    return province ? int(province->citys.size()) : 0;
}

QString CityPickerView::titleForRow(kit::PickerView*, int row, int component)
{
    if (component == 0) {
        const KXProvince* province = dataSource().value(row, nullptr);
        return province ? province->province : QString();
    }
    const KXProvince* province = selectedProvince();
    const KXCity* city = province ? province->citys.value(row, nullptr) : nullptr;
    return city ? city->city : QString();
}

void CityPickerView::didSelectRow(kit::PickerView* pickerView, int, int component)
{
    // Turning either column counts as a choice.
    m_chosen = true;
    if (component != 0)
        return;
    // Reloading asks numberOfRows and titleForRow again for the new province's cities. Selecting
    // row 0 keeps the old city row from pointing past a shorter list.
    pickerView->reloadComponent(1);
    pickerView->selectRow(0, 1, true);
}

QString CityPickerView::selectedCity()
{
    const KXProvince* province = selectedProvince();
    if (!province)
        return QString();
    const KXCity* city = province->citys.value(m_pickerView->selectedRowInComponent(1), nullptr);
    // A city bearing its province's name collapses to the province alone: province "A" with city
    // "A" gives "A", while city "B" gives "A-B". A missing city also gives the province.
    if (!city || city->city == province->province)
        return province->province;
    return QStringLiteral("%1-%2").arg(province->province, city->city);
}

KXProvince* CityPickerView::findProvinceWithName(const QString& name)
{
    for (KXProvince* province : dataSource())
        if (province->province == name)
            return province;
    return nullptr;
}

KXCity* CityPickerView::findCityWithName(const QString& name, const KXProvince* province)
{
    if (province)
        for (KXCity* city : province->citys)
            if (city->city == name)
                return city;
    return nullptr;
}

void CityPickerView::reloadDataWithCurrentLocation(const QString& location)
{
    if (HMTool::isEmpty(location))
        return;
    // The province part is before the first "-" and the city part after the last, so "P-X-C" gives
    // "P" and "C". KXLocation forbids "-" in names, so a valid text has exactly one dash.
    const qsizetype dash = location.indexOf(u'-');
    KXProvince* province = findProvinceWithName(dash < 0 ? location : location.left(dash));
    KXCity* city = dash < 0 ? nullptr : findCityWithName(location.mid(location.lastIndexOf(u'-') + 1), province);
    // A province or named city that is not found leaves the wheel untouched rather than landing on
    // a wrong place.
    if (!province || (dash >= 0 && !city))
        return;
    // Order matters: column 0 moves first, then column 1 is reloaded for that province before its
    // row is chosen. Without a city part, column 1 goes to row 0.
    m_pickerView->selectRow(int(dataSource().indexOf(province)), 0, true);
    m_pickerView->reloadComponent(1);
    m_pickerView->selectRow(city ? int(province->citys.indexOf(city)) : 0, 1, true);
}
