#pragma once
#include "My/PersonalInfo/BottomPickerView.h"
#include "kit/Button.h"
#include "kit/Label.h"
#include "kit/PickerView.h"

#include <QList>
#include <QPointer>
#include <functional>

class KXCity;
class KXLocation;
class KXProvince;

// The city picker: a title bar with cancel and confirm above two linked columns, the provinces and the
// cities of the chosen province, from the resource "cities.json". The selection text is the province's name
// alone when the city carries the same name, else "<province>-<city>". Confirm slides the picker out and
// hands the selection text to selectionBlock (when set); cancel only slides it out. The wheel stands on a
// city before the user chose any (the stored one, or the first): hasChoice() tells whether he has turned it
// or confirmed.
class CityPickerView : public BottomPickerView, public kit::PickerViewDataSource, public kit::PickerViewDelegate {
    Q_OBJECT
public:
    static constexpr qreal kBarHeight = 44;
    static constexpr qreal kWheelHeight = 216;

    Q_INVOKABLE explicit CityPickerView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    // A new picker, the width of the screen, with the title and the closure (either may be empty).
    static CityPickerView* pickerViewWithTitle(const QString& title, std::function<void(const QString&)> selection);

    kit::Label* lblTitle() const { return m_lblTitle; }
    kit::Button* leftBtn() const { return m_leftBtn; }
    kit::Button* rightBtn() const { return m_rightBtn; }
    kit::PickerView* pickerView() const { return m_pickerView; }
    std::function<void(const QString&)> selectionBlock;

    // The provinces, loaded on first use (none when the resource is missing or refused).
    const QList<KXProvince*>& dataSource();
    QString selectedCity();
    bool hasChoice() const { return m_chosen; }
    // A stored location: "province", or "province-city" (the part before the first "-" and the part after
    // the last); the wheel moves there when both are found, else nothing changes.
    void reloadDataWithCurrentLocation(const QString& location);
    KXProvince* findProvinceWithName(const QString& name);
    KXCity* findCityWithName(const QString& name, const KXProvince* province);

    void layoutSubviews() override;

    // kit::PickerViewDataSource / kit::PickerViewDelegate
    int numberOfComponents(kit::PickerView*) override { return 2; }
    int numberOfRows(kit::PickerView* pickerView, int component) override;
    QString titleForRow(kit::PickerView* pickerView, int row, int component) override;
    qreal widthForComponent(kit::PickerView* pickerView, int) override { return pickerView->width() / 2; }
    void didSelectRow(kit::PickerView* pickerView, int row, int component) override;

private:
    void setup();
    KXProvince* selectedProvince();

    QPointer<kit::Label> m_lblTitle;
    QPointer<kit::Button> m_leftBtn;
    QPointer<kit::Button> m_rightBtn;
    QPointer<kit::PickerView> m_pickerView;
    KXLocation* m_location = nullptr;
    bool m_loaded = false;
    bool m_chosen = false;
    QList<KXProvince*> m_dataSource;
};
