/*
 * Runs the profile screen, a two-section table whose taps open an editor for that row: the avatar
 * sheet and image picker, a nickname alert, a bottom gender panel, a masked date or city picker,
 * or a pushed signature or phone screen. Each editor writes into the session's user record and
 * then calls update_userInfo. update_userInfo reloads the table and sends all editable fields in
 * one request, and an accepted reply rewrites nickname, gender and avatar. Between opening a
 * picker and its mask's close callbacks, m_openPicker, m_openMask and m_openRow hold its state.
 * QPointer guards in the callbacks skip work once the screen is destroyed.
 */
#include "My/PersonalInfo/PersonalInfoViewCtl.h"

#include "App/SceneMap.h"
#include "App/VQAlert.h"
#include "Http/Core.h"
#include "Http/DWQNUpLoad.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/MyStoryboard.h"
#include "My/PersonalInfo/BindPhone/BindPhoneViewController.h"
#include "My/PersonalInfo/CityPickerView.h"
#include "My/PersonalInfo/DatePickerView.h"
#include "My/PersonalInfo/PersonalInfoViewCell1.h"
#include "My/PersonalInfo/SignatureSettingScene.h"
#include "Utils/AppColor.h"
#include "Utils/HMTool.h"
#include "Utils/ProgressHUD.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"

#include "kit/ActionSheet.h"
#include "kit/AlertView.h"
#include "kit/Button.h"
#include "kit/Clock.h"
#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/NavigationController.h"
#include "kit/NotificationCenter.h"
#include "kit/TableViewCell.h"
#include "kit/TextField.h"

#include <QDir>

namespace PersonalInfoViewCtlDetail {

// Reuse identifier for every row outside section 0.
const QString kDefaultCell = QStringLiteral("defaultCell");

// Empty: no text, or the empty text.
QString orEmpty(const QString& text)
{
    // A null string becomes the empty literal, so requests and labels get "" instead of a null
    // QString. Any other text passes unchanged.
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace PersonalInfoViewCtlDetail

PersonalInfoViewCtl::PersonalInfoViewCtl(QObject* parent) : KXScene(parent)
{
    setTitle(kTitle);
}

PersonalInfoViewCtl::~PersonalInfoViewCtl() = default;

UserInfo* PersonalInfoViewCtl::userInfo() const
{
    const LoginModel* session = SessionProvider::session();
    return session ? session->userInfo() : nullptr;
}

void PersonalInfoViewCtl::viewDidLoad()
{
    KXScene::viewDidLoad();
    view()->setBackgroundColor(QColor(242, 242, 242));
    // The callbacks below capture this guard instead of a raw pointer, so a notification or tap
    // arriving after the screen is destroyed does nothing.
    QPointer<PersonalInfoViewCtl> self(this);
    kit::NotificationCenter::defaultCenter().addObserver(this, BindPhoneViewController::kBindPhoneSucceed,
                                                         [self](const kit::Notification&) {
                                                             if (self)
                                                                 self->bindPhoneSucceed();
                                                         });
    // A list set before loading is kept. Otherwise section 0 holds the avatar row, and section 1
    // holds the seven rows whose indices 0 to 6 cellForRow and didSelectRow switch on.
    if (menu_list.isEmpty())
        menu_list = {{QStringLiteral("头像")},
                     {QStringLiteral("昵称"), QStringLiteral("ID"), QStringLiteral("性别"), QStringLiteral("年龄"),
                      QStringLiteral("城市"), QStringLiteral("个性签名"), QStringLiteral("绑定手机")}};
    m_table = new kit::TableView(QRectF(), kit::TableViewStyle::Plain, view());
    m_table->setBackgroundColor(Qt::transparent);
    m_table->setDelegate(this);
    m_table->setDataSource(this);

    // The gender panel, below the bottom edge until it is shown.
    m_panel = new kit::View(QRectF(), view());
    m_panel->setBackgroundColor(Qt::white);
    m_panel->setClipsToBounds(true);
    auto* cancel = new kit::Button(QRectF(0, 0, 64, 40), m_panel);
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setStringTag(QStringLiteral("cancel"));
    auto* done = new kit::Button(QRectF(), m_panel);
    done->setTitle(QStringLiteral("完成"));
    done->setStringTag(QStringLiteral("done"));
    // The done button's frame is set in viewDidLayoutSubviews because it depends on the view's
    // width. Cancel sits at a fixed spot on the left.
    for (kit::Button* b : {cancel, done})
        b->setTitleColor(AppColor::mainColor());
    cancel->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->btn_cancel();
    }, this);
    done->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->btn_finish();
    }, this);
    m_picker = new kit::PickerView(QRectF(), m_panel);
    m_picker->setDelegate(this);
    m_picker->setDataSource(this);
    is_show_picker = false;
    current_table_row_for_picker = 0;
    // Layout returns early while m_table is null, so it runs again here once every view exists.
    viewDidLayoutSubviews();
}

void PersonalInfoViewCtl::viewDidLayoutSubviews()
{
    KXScene::viewDidLayoutSubviews();
    // Until viewDidLoad has built the views there is nothing to place.
    if (!m_table)
        return;
    const qreal w = view()->width(), h = view()->height();
    m_table->setFrame(view()->bounds());
    // Hidden, the panel's top sits at the view's bottom edge h. Shown, it sits at h - 206, so it
    // rises by its full height. The picker fills the 166 points under the 40-point button bar.
    m_panel->setFrame(QRectF(0, is_show_picker ? h - kPanelHeight : h, w, kPanelHeight));
    if (kit::View* done = m_panel->viewWithStringTag(QStringLiteral("done")))
        done->setFrame(QRectF(w - 64, 0, 64, 40));
    m_picker->setFrame(QRectF(0, 40, w, kPanelHeight - 40));
}

void PersonalInfoViewCtl::viewWillAppear(bool animated)
{
    KXScene::viewWillAppear(animated);
    // Only a return from the signature editor is handled. The flag is cleared first, so later
    // appearances do nothing, even when there is no user.
    if (!m_awaitingSignature)
        return;
    m_awaitingSignature = false;
    UserInfo* user = userInfo();
    if (!user)
        return;
    const QString bak = user->member_sign_bak();
    // An empty backup, or one equal to the current signature, sends no request.
    if (!bak.isEmpty() && bak != user->member_sign()) {
        user->setMember_sign(bak);
        update_userInfo();
    }
}

void PersonalInfoViewCtl::bindPhoneSucceed()
{
    // Rebuilding the cells lets the phone row read member_mobile again.
    if (m_table)
        m_table->reloadData();
}

int PersonalInfoViewCtl::numberOfRows(kit::TableView*, int section)
{
    // A section beyond menu_list gets an empty list, hence zero rows.
    return int(menu_list.value(section).size());
}

double PersonalInfoViewCtl::heightForRow(kit::TableView*, const kit::IndexPath& indexPath)
{
    // Section 0's 77 points hold the 55-point avatar placed 10 points down.
    return indexPath.section == 0 ? 77 : 44;
}

QString PersonalInfoViewCtl::ageText(const QString& birth) const
{
    // A birthday marked unknown shows kUnknown instead of an age and sign.
    if (UserInfo::isUnknown(birth))
        return kUnknown;
    const std::optional<int> age = Tools::ageFromBirthday(birth);
    // For an age of 25 the text is "25岁 " followed by the constellation. When no age can be worked
    // out, the number part is empty but the constellation stays.
    return QStringLiteral("%1岁 %2").arg(age ? QString::number(*age) : QString(),
                                          Tools::constellationWithBirthday(birth));
}

kit::TableViewCell* PersonalInfoViewCtl::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    namespace D = PersonalInfoViewCtlDetail;
    // value() turns an index outside menu_list into an empty title instead of failing.
    const QString title = menu_list.value(indexPath.section).value(indexPath.row);
    if (indexPath.section == 0) {
        auto* cell = static_cast<PersonalInfoViewCell1*>(tableView->dequeueReusableCell(PersonalInfoViewCell1::kIdentifier));
        if (!cell)
            cell = new PersonalInfoViewCell1();
        // Every dequeue reloads the avatar, so a reused cell is refilled from the current session.
        cell->reloadData();
        cell->textLabel()->setText(title);
        cell->setAccessoryType(kit::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    kit::TableViewCell* cell = tableView->dequeueReusableCell(D::kDefaultCell);
    if (!cell)
        cell = new kit::TableViewCell(D::kDefaultCell, kit::TableViewCellStyle::Value1);
    cell->textLabel()->setFont(kit::Font::systemFont(16));
    cell->detailTextLabel()->setFont(kit::Font::systemFont(16));
    cell->setAccessoryType(kit::TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setText(title);
    // The color is reset on each use because row 6 repaints this label red or light gray, and the
    // cell may be reused for another row.
    cell->detailTextLabel()->setTextColor(QColor(142, 142, 147));
    const UserInfo* user = userInfo();
    const BasicInfo* basic = user ? user->basic_info() : nullptr;
    QString value;
    // Cases follow menu_list's second section. Row 5, the signature, and any unknown row fall to
    // default and show empty text.
    switch (indexPath.row) {
    case 0:
        value = basic ? basic->nickname() : QString();
        break;
    case 1:
        value = user ? user->member_id() : QString();
        break;
    case 2:
        value = genderText(basic ? basic->gender() : QString());
        break;
    case 3:
        value = user ? ageText(user->member_birth()) : QString();
        break;
    case 4:
        // A city marked unknown reads kUnknown, and without a user the row is blank.
        value = user ? (UserInfo::isUnknown(user->member_city()) ? kUnknown : user->member_city()) : QString();
        break;
    case 6: {
        const QString mobile = user ? user->member_mobile() : QString();
        // Fewer than four characters, empty included, counts as not bound. For example, "12" shows
        // kUnbound in red.
        if (mobile.size() < 4) {
            value = kUnbound;
            cell->detailTextLabel()->setTextColor(Qt::red);
        } else {
            value = kBound.arg(mobile);
            cell->detailTextLabel()->setTextColor(Qt::lightGray);
        }
        // Kept for goBindCtl, which passes on this shown text, not the bare number.
        m_phoneText = value;
        break;
    }
    default:
        break;
    }
    cell->detailTextLabel()->setText(D::orEmpty(value));
    return cell;
}

void PersonalInfoViewCtl::didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    tableView->deselectRow(indexPath, true);
    // Any row of section 0 opens the avatar sheet. The others dispatch on row alone, and row 1
    // (ID) does nothing.
    if (indexPath.section == 0) {
        changeUserImage();
        return;
    }
    switch (indexPath.row) {
    case 0:
        editNickname();
        break;
    case 2:
        // Set before reloading, so the picker's data source answers one component of two rows.
        current_table_row_for_picker = 2;
        m_picker->reloadAllComponents();
        show_picker(true, true);
        break;
    case 3:
        openBirthdayPicker();
        break;
    case 4:
        openCityPicker();
        break;
    case 5:
        openSignature();
        break;
    case 6:
        goBindCtl();
        break;
    default:
        break;
    }
}

// ---- the profile update ---------------------------------------------------------------------------------

void PersonalInfoViewCtl::showResultBanner(bool success, const QString& message)
{
    // Success shows kUpdated. Failure shows the server's own message, which may be empty.
    showMessageInViewControllerWithTitle(success ? kUpdated : message, QStringLiteral(""),
                                         success ? Tools::Success : Tools::Error);
}

void PersonalInfoViewCtl::update_userInfo(const QString& avatarKey)
{
    namespace D = PersonalInfoViewCtlDetail;
    UserInfo* user = userInfo();
    // Without a session nothing is reloaded or sent.
    if (!user)
        return;
    // The edited values show at once, whatever the server answers.
    m_table->reloadData();
    const BasicInfo* basic = user->basic_info();
    // Nickname and gender are copied now, so the reply can write back exactly what was sent.
    const QString nickname = D::orEmpty(basic ? basic->nickname() : QString());
    const QString gender = D::orEmpty(basic ? basic->gender() : QString());
    QPointer<PersonalInfoViewCtl> self(this);
    Core* core = Core::current();
    // The second callback given to sendTracked only dismisses the progress HUD.
    core->sendTracked(
        [&] {
            // Birthday, signature and city are read from the record as it stands, and null fields
            // go as "".
            return core->update_profile_with_user_info(
                nickname, gender, D::orEmpty(avatarKey), D::orEmpty(user->member_birth()),
                D::orEmpty(user->member_sign()), D::orEmpty(user->member_city()), false,
                [self, nickname, gender, avatarKey](const QJsonValue& code, const QJsonValue&, const QString& message) {
                    // The HUD is dismissed before the guard, so it closes even when the screen is
                    // gone.
                    ProgressHUD::dismiss();
                    if (!self)
                        return;
                    // Any code other than 200 counts as refused, and the record keeps the edits
                    // already made.
                    if (Core::codeValue(code) != 200) {
                        self->showResultBanner(false, message);
                        return;
                    }
                    // On success the values go into whichever record the session holds when the
                    // reply arrives, and basic_info is created if missing. An empty avatarKey
                    // leaves the avatar alone.
                    if (UserInfo* current = self->userInfo()) {
                        if (!current->basic_info())
                            current->setBasic_info(new BasicInfo(current));
                        current->basic_info()->setNickname(nickname);
                        current->basic_info()->setGender(gender);
                        if (!avatarKey.isEmpty())
                            current->basic_info()->setAvstar(avatarKey);
                    }
                    self->m_table->reloadData();
                    self->showResultBanner(true, QString());
                });
        },
        [] { ProgressHUD::dismiss(); });
}

// ---- nickname and gender --------------------------------------------------------------------------------

void PersonalInfoViewCtl::editNickname()
{
    QPointer<PersonalInfoViewCtl> self(this);
    VQAlert::current()->showAlertWithTitle(
        kNicknamePrompt, QString(), QStringList{QStringLiteral("取消"), QStringLiteral("完成")},
        kit::AlertView::Style::PlainTextInput, [self](kit::AlertView* alert, int index) {
            // Index 1 is "完成". Cancelling, or a destroyed screen, leaves everything unchanged.
            if (!self || index != 1)
                return;
            const kit::TextField* field = alert->textFieldAtIndex(0);
            const QString text = field ? field->text() : QString();
            // A name in which nothing shows would show as no name at all.
            if (base::UserText::isBlank(text)) {
                self->showMessageInViewControllerWithTitle(kNicknameEmpty, QStringLiteral(""), Tools::Error);
                return;
            }
            // Length counts UTF-16 units, so a name of kNicknameLimit + 1 units is refused with
            // the limit shown in the message.
            if (text.size() > kNicknameLimit) {
                self->showMessageInViewControllerWithTitle(kNicknameLong.arg(kNicknameLimit), QStringLiteral(""),
                                                           Tools::Error);
                return;
            }
            UserInfo* user = self->userInfo();
            if (!user)
                return;
            // When the record has no BasicInfo, one is created with the user as its parent.
            if (!user->basic_info())
                user->setBasic_info(new BasicInfo(user));
            // An unchanged name sends no request.
            if (user->basic_info()->nickname() == text)
                return;
            user->basic_info()->setNickname(text);
            self->update_userInfo();
        });
}

QString PersonalInfoViewCtl::genderText(const QString& gender)
{
    // The code is trimmed first, so " 1" reads "男". "0" or any other value gives an empty row.
    const QString code = gender.trimmed();
    if (code == QLatin1String("1") || code == QStringLiteral("男"))
        return QStringLiteral("男");
    if (code == QLatin1String("2") || code == QStringLiteral("女"))
        return QStringLiteral("女");
    return QString();
}

QString PersonalInfoViewCtl::titleForRow(kit::PickerView*, int row, int)
{
    // Any row other than the gender row gets no titles, matching the zero counts the data source
    // returns then.
    if (current_table_row_for_picker != 2)
        return QString();
    // Row 0 is "男" and row 1 is "女", the same order btn_finish reads back.
    return row == 0 ? QStringLiteral("男") : QStringLiteral("女");
}

void PersonalInfoViewCtl::show_picker(bool show, bool animated)
{
    // The flag is set before layout, which reads it to choose the panel's y. With animation the
    // move takes 0.3 seconds.
    is_show_picker = show;
    QPointer<PersonalInfoViewCtl> self(this);
    auto apply = [self] {
        if (self)
            self->viewDidLayoutSubviews();
    };
    if (animated)
        kit::View::animate(0.3, apply);
    else
        apply();
}

void PersonalInfoViewCtl::btn_cancel()
{
    // Cancel only hides the panel, and the record keeps its gender.
    show_picker(false, true);
}

void PersonalInfoViewCtl::btn_finish()
{
    // The panel hides first, so it slides away even when there is no user.
    show_picker(false, true);
    UserInfo* user = userInfo();
    if (!user)
        return;
    if (!user->basic_info())
        user->setBasic_info(new BasicInfo(user));
    // This stores the text, not the server's "1" or "2" code. genderText accepts both.
    user->basic_info()->setGender(m_picker->selectedRowInComponent(0) == 0 ? QStringLiteral("男")
                                                                           : QStringLiteral("女"));
    update_userInfo();
}

// ---- birthday and city ----------------------------------------------------------------------------------

void PersonalInfoViewCtl::openPickerInMask(kit::View* picker)
{
    kit::NavigationController* nav = navigationController();
    // The mask covers the navigation controller's view when there is one, else only this screen's
    // view.
    kit::View* host = nav ? nav->view() : view();
    auto* mask = new kit::MaskView(picker, AppColor::mainBlackBackgroundColor());
    mask->setDelegate(this);
    mask->showInView(host, true);
    // The picker waits just below the visible area.
    picker->setFrame(QRectF(0, mask->height(), mask->width(), picker->height()));
    // These let the mask callbacks tell this picker's mask from any other and read the picker's
    // value.
    m_openPicker = picker;
    m_openMask = mask;
}

void PersonalInfoViewCtl::openBirthdayPicker()
{
    DatePickerView* picker = DatePickerView::view();
    openPickerInMask(picker);
    // Row 3 is the age row that maskViewWillClose refreshes.
    m_openRow = 3;
    // Without a user the picker keeps its own starting date.
    if (const UserInfo* user = userInfo())
        picker->reloadDateWithDate(user->member_birth());
    picker->show(true);
}

void PersonalInfoViewCtl::openCityPicker()
{
    CityPickerView* picker = CityPickerView::pickerViewWithTitle(QStringLiteral(""), {});
    openPickerInMask(picker);
    // "确定" closes the mask as a touch outside does: the row shows the city and the record takes it.
    picker->selectionBlock = [mask = QPointer<kit::MaskView>(m_openMask)](const QString&) {
        // The chosen text is ignored because maskViewDidClose reads the city from the picker. The
        // QPointer skips a mask that is already gone.
        if (mask)
            mask->close(true);
    };
    // Row 4 is the city row.
    m_openRow = 4;
    if (const UserInfo* user = userInfo())
        picker->reloadDataWithCurrentLocation(user->member_city());
    picker->show(true);
}

void PersonalInfoViewCtl::maskViewWillClose(kit::MaskView* maskView)
{
    // Callbacks for other masks, or after the table is gone, are ignored.
    if (maskView != m_openMask || !m_table)
        return;
    // The cell is section 1, row 3 or 4. A row with no cell is skipped.
    kit::TableViewCell* cell = m_table->cellForRow(kit::IndexPath{1, m_openRow});
    if (!cell)
        return;
    // The row shows the new value at once, before the record changes. A city wheel never turned
    // leaves the row as it was.
    if (auto* date = qobject_cast<DatePickerView*>(m_openPicker.data()))
        cell->detailTextLabel()->setText(ageText(date->currentDate()));
    else if (auto* city = qobject_cast<CityPickerView*>(m_openPicker.data()); city && city->hasChoice())
        cell->detailTextLabel()->setText(city->selectedCity());
}

void PersonalInfoViewCtl::maskViewDidClose(kit::MaskView* maskView)
{
    if (maskView != m_openMask)
        return;
    // Read the picker's value now: it goes with its mask.
    QString value;
    bool birthday = false;
    if (auto* date = qobject_cast<DatePickerView*>(m_openPicker.data())) {
        value = date->currentDate();
        birthday = true;
    } else if (auto* city = qobject_cast<CityPickerView*>(m_openPicker.data())) {
        // A wheel nobody turned is no city the user chose.
        const UserInfo* user = userInfo();
        // For an untouched wheel, value is the record's own city, so the delayed step below finds
        // no change and sends nothing. Without a user, the wheel's city is taken.
        value = city->hasChoice() || !user ? city->selectedCity() : user->member_city();
    } else {
        return;
    }
    // Cleared now, and the delayed step works only from the captured value and flag.
    m_openMask = nullptr;
    m_openPicker = nullptr;
    QPointer<PersonalInfoViewCtl> self(this);
    // The record changes kPickerCloseDelayMs (1000 ms) later. A value equal to the stored one, or
    // no user by then, changes nothing.
    kit::Clock::shared().afterDelay(this, kPickerCloseDelayMs, [self, value, birthday] {
        UserInfo* user = self ? self->userInfo() : nullptr;
        if (!user || value == (birthday ? user->member_birth() : user->member_city()))
            return;
        if (birthday)
            user->setMember_birth(value);
        else
            user->setMember_city(value);
        // The request is sent from its own zero-delay callback instead of inside this one.
        kit::Clock::shared().afterDelay(self, 0, [self] {
            if (self)
                self->update_userInfo();
        });
    });
}

// ---- signature and phone --------------------------------------------------------------------------------

void PersonalInfoViewCtl::openSignature()
{
    // The editor is built by class name. If the result is not a SignatureSettingScene, the screen
    // stays as it is.
    auto* editor = qobject_cast<SignatureSettingScene*>(SceneMap::viewControllerWithClass(QStringLiteral("SignatureSettingScene")));
    if (!editor)
        return;
    const UserInfo* user = userInfo();
    editor->setOriginData(user ? user->member_sign() : QString());
    // Set before pushing, so viewWillAppear adopts member_sign_bak when this screen shows again.
    m_awaitingSignature = true;
    MyStoryboard::push(this, editor);
}

void PersonalInfoViewCtl::goBindCtl()
{
    auto* bind = qobject_cast<BindPhoneViewController*>(MyStoryboard::instantiate(QStringLiteral("BindPhoneViewController")));
    if (!bind)
        return;
    // This receives the phone row's shown text, for example kUnbound when no number is bound, and
    // is empty before that row has been built.
    bind->phoneStr = m_phoneText;
    MyStoryboard::push(this, bind);
}

// ---- avatar ---------------------------------------------------------------------------------------------

void PersonalInfoViewCtl::changeUserImage()
{
    using Source = kit::ImagePickerController::SourceType;
    const bool hasLibrary = kit::ImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary);
    const bool hasCamera = kit::ImagePickerController::isSourceTypeAvailable(Source::Camera);
    // With nothing to choose from the sheet says why, instead of offering 取消 alone.
    QString title;
    // With neither source, the sheet's title names the pictures folder. For example, home /home/u
    // and folder /home/u/Pictures give ~/Pictures.
    if (!hasLibrary && !hasCamera) {
        QString folder = QDir::toNativeSeparators(kit::ImagePickerController::photoLibraryPath());
        const QString home = QDir::toNativeSeparators(QDir::homePath());
        // Adding the separator keeps a folder under /home/u2 from matching home /home/u.
        if (folder.startsWith(home + QDir::separator()))
            folder = QStringLiteral("~") + folder.mid(home.size());
        title = kNoPictures.arg(folder);
    }
    auto* sheet = new kit::ActionSheet(title, QStringLiteral("取消"));
    // The index stays -1 for a source that gets no button.
    int library = -1;
    int camera = -1;
    if (hasLibrary)
        library = sheet->addButton(QStringLiteral("照片库"));
    if (hasCamera)
        camera = sheet->addButton(QStringLiteral("拍照"));
    sheet->setStyle(kit::ActionSheet::Style::BlackTranslucent);
    QPointer<PersonalInfoViewCtl> self(this);
    sheet->onButtonClicked = [self, library, camera](kit::ActionSheet*, int index) {
        // Taps on anything other than the two source buttons do nothing.
        if (!self || (index != library && index != camera))
            return;
        auto* picker = new kit::ImagePickerController();
        picker->sourceType = index == library ? kit::ImagePickerController::SourceType::PhotoLibrary
                                              : kit::ImagePickerController::SourceType::Camera;
        // Editing is on because imagePickerDidFinishPicking uploads the edited image, not the
        // original.
        picker->allowsEditing = true;
        picker->cancelButtonTitle = QStringLiteral("取消");
        picker->setTitle(QStringLiteral("照片"));
        picker->setDelegate(self);
        self->presentViewController(picker, true);
    };
    sheet->showInView(m_table);
}

void PersonalInfoViewCtl::imagePickerDidCancel(kit::ImagePickerController*)
{
    dismissViewController(true);
}

void PersonalInfoViewCtl::imagePickerDidFinishPicking(kit::ImagePickerController*, const QImage&, const QImage& edited)
{
    // The dismissal is not animated, and the upload starts right after it.
    dismissViewController(false);
    upload_avstar_with_image(edited);
}

void PersonalInfoViewCtl::upload_avstar_with_image(const QImage& image)
{
    // The HUD stays up through the upload and the profile update, and update_userInfo's reply
    // dismisses it.
    ProgressHUD::show(kPreparing);
    DWQNUpLoad* uploader = DWQNUpLoad::sharedDWQNUpLoad();
    uploader->setImg(image);
    QPointer<PersonalInfoViewCtl> self(this);
    uploader->upLoadImage([self](bool success, const QString& key, const QString&) {
        if (!self)
            return;
        // A reported success with an empty key also counts as failure, and no profile update is
        // sent.
        if (!success || key.isEmpty()) {
            ProgressHUD::dismiss();
            self->showMessageInViewControllerWithTitle(kUploadFailed, QStringLiteral(""), Tools::Error);
            return;
        }
        ProgressHUD::show(kUploadingPicture);
        // The key becomes the avatar in the record only after the server accepts the update.
        self->update_userInfo(key);
    });
}
