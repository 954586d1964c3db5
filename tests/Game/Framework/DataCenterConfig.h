#pragma once
#include "App/DataCenter.h"
#include "App/Model/ConfigModel.h"
#include "kit/ModelMapping.h"

#include <QJsonObject>
#include <QPointer>

namespace gametest {

// The data centre's configuration replaced while a test runs (the bet bar and the views read it), and its
// previous one given back at the end.
class DataCenterConfig {
public:
    // Makes `config` (a configuration's JSON) the data centre's; as often as a test needs.
    void install(const QJsonObject& config)
    {
        DataCenter* data = DataCenter::sharedInstance();
        if (!m_installed) {
            m_previous = data->configModel();
            if (m_previous)
                m_previous->setParent(nullptr);
            m_installed = true;
        }
        data->setConfigModel(kit::ModelMapping::create<ConfigModel>(config));
    }
    // Gives the data centre the configuration it had before the first install.
    void restore()
    {
        if (!m_installed)
            return;
        DataCenter::sharedInstance()->setConfigModel(m_previous);
        m_installed = false;
    }

private:
    QPointer<ConfigModel> m_previous;
    bool m_installed = false;
};

} // namespace gametest
