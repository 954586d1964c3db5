#pragma once
#include "App/KXScene.h"
#include "Login/Model/UserInfo.h"
#include "base/UserText.h"
#include "kit/ImagePickerController.h"
#include "kit/MaskView.h"
#include "kit/PickerView.h"
#include "kit/TableView.h"
#include "kit/View.h"

#include <QPointer>
#include <QStringList>

class BasicInfo;
namespace kit {
class Button;
}

// The profile "个人信息": the avatar, then nickname, ID, gender, age, city, signature and phone. Every change
// is written into the session's current user record first and then sent as one profile update carrying all
// editable fields ("修改成功" inside the screen, or the server's message); a refused update leaves the edited
// value in the record. A field the user has not given goes as the empty text; the rows show "未知" for it.
// The avatar is uploaded to the object storage first; a failed upload sends nothing.
class PersonalInfoViewCtl : public KXScene, public kit::TableViewDataSource, public kit::TableViewDelegate,
                            public kit::PickerViewDataSource, public kit::PickerViewDelegate,
                            public kit::MaskViewDelegate, public kit::ImagePickerControllerDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("个人信息");
    static inline const QString kUpdated = QStringLiteral("修改成功");
    static inline const QString kNicknamePrompt = QStringLiteral("请输入昵称");
    static inline const QString kNicknameEmpty = QStringLiteral("昵称不能为空");
    // %1: the bound.
    static inline const QString kNicknameLong = QStringLiteral("昵称过长，最多%1个字");
    // The age and city rows of a birthday or city not given.
    static inline const QString kUnknown = UserInfo::kUnknownText;
    static inline const QString kUnbound = QStringLiteral("未绑定");
    static inline const QString kBound = QStringLiteral("已绑定%1");
    static inline const QString kPreparing = QStringLiteral("准备上传");
    static inline const QString kUploadingPicture = QStringLiteral("上传图片中..");
    static inline const QString kUploadFailed = QStringLiteral("头像上传失败，请重试");
    // The avatar sheet's title when there is no picture to choose from (%1: the pictures folder).
    static inline const QString kNoPictures = QStringLiteral("照片库里还没有照片\n请先把照片放进 %1");
    // UTF-16 units, the bound the server keeps too.
    static constexpr int kNicknameLimit = base::UserText::kMaxNickname;
    static constexpr qreal kPanelHeight = 206;
    static constexpr qreal kPickerCloseDelayMs = 1000;

    Q_INVOKABLE explicit PersonalInfoViewCtl(QObject* parent = nullptr);
    ~PersonalInfoViewCtl() override;

    kit::TableView* table_view() const { return m_table; }
    kit::View* view_for_picker() const { return m_panel; }
    kit::PickerView* picker() const { return m_picker; }
    QList<QStringList> menu_list;
    qint64 current_table_row_for_picker = 0;
    bool is_show_picker = false;
    // The session's current user record (none without a session).
    UserInfo* userInfo() const;
    QString phoneText() const { return m_phoneText; }
    // The picker opened by the last birthday or city tap, while its mask is up.
    kit::View* openPicker() const { return m_openPicker; }
    kit::MaskView* openMask() const { return m_openMask; }

    void changeUserImage();
    void show_picker(bool show, bool animated);
    void goBindCtl();
    // The profile update; an avatar key replaces the avatar on success.
    void update_userInfo(const QString& avatarKey = QString());
    void upload_avstar_with_image(const QImage& image);
    void bindPhoneSucceed();
    void btn_cancel();
    void btn_finish();
    void editNickname();
    void openBirthdayPicker();
    void openCityPicker();
    void openSignature();

    // kit::TableViewDataSource / kit::TableViewDelegate
    int numberOfSections(kit::TableView*) override { return int(menu_list.size()); }
    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView*, const kit::IndexPath& indexPath) override;
    double heightForHeader(kit::TableView*, int) override { return 20; }
    void didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

    // kit::PickerViewDataSource / kit::PickerViewDelegate (the gender panel)
    int numberOfComponents(kit::PickerView*) override { return current_table_row_for_picker == 2 ? 1 : 0; }
    int numberOfRows(kit::PickerView*, int) override { return current_table_row_for_picker == 2 ? 2 : 0; }
    QString titleForRow(kit::PickerView*, int row, int) override;

    // kit::MaskViewDelegate
    void maskViewWillClose(kit::MaskView* maskView) override;
    void maskViewDidClose(kit::MaskView* maskView) override;

    // kit::ImagePickerControllerDelegate
    void imagePickerDidFinishPicking(kit::ImagePickerController* picker, const QImage& original,
                                     const QImage& edited) override;
    void imagePickerDidCancel(kit::ImagePickerController* picker) override;

    // The gender row's text: the server's code ("1" man, "2" woman) or the picker's own text as "男" / "女";
    // nothing for any other value.
    static QString genderText(const QString& gender);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;

private:
    QString ageText(const QString& birth) const;
    void openPickerInMask(kit::View* picker);
    void showResultBanner(bool success, const QString& message);

    QPointer<kit::TableView> m_table;
    QPointer<kit::View> m_panel;
    QPointer<kit::PickerView> m_picker;
    QPointer<kit::View> m_openPicker;
    QPointer<kit::MaskView> m_openMask;
    int m_openRow = -1;
    QString m_phoneText;
    // The signature editor was pushed: its text is adopted when this screen shows again.
    bool m_awaitingSignature = false;
};
