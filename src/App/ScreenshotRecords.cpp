#include "App/ScreenshotRecords.h"

#include "App/DataCenter.h"
#include "App/Model/ConfigModel.h"
#include "App/ScreenshotMode.h"
#include "Login/Model/LoginModel.h"

#include <QPointer>

namespace ScreenshotRecordsDetail {

QPointer<LoginModel> g_session;
QPointer<ConfigModel> g_config;
bool g_kept = false;

} // namespace ScreenshotRecordsDetail

void ScreenshotRecords::keep()
{
    using namespace ScreenshotRecordsDetail;
    DataCenter* data = DataCenter::sharedInstance();
    g_session = data->loginModel();
    g_config = data->configModel();
    // Replacing a record deletes the one the data centre owns: these stay alive until they come back.
    if (g_session)
        g_session->setParent(nullptr);
    if (g_config)
        g_config->setParent(nullptr);
    g_kept = true;
}

void ScreenshotRecords::restore()
{
    using namespace ScreenshotRecordsDetail;
    if (!g_kept)
        return;
    g_kept = false;
    DataCenter* data = DataCenter::sharedInstance();
    data->setLoginModel(g_session);
    data->setConfigModel(g_config);
}

void ScreenshotRecords::useResourceSession()
{
    keep();
    auto* session = new LoginModel;
    session->res_url = ScreenshotMode::resourceUrl();
    DataCenter::sharedInstance()->setLoginModel(session);
}
