#pragma once
#include "App/Model/ConfigModel.h"
#include "Login/Model/LoginModel.h"
#include "Utils/SessionProvider.h"

#include <QPointer>

namespace testsupport {

// A session store for the folders that test without the application: installed while it lives (the store
// installed before it is back when it goes), owning the records it is given; pushRegistrations counts
// registePushHub().
class FakeSession : public SessionProvider {
public:
    FakeSession() : m_previous(current()) { install(this); }
    ~FakeSession() override
    {
        if (current() == this)
            install(m_previous);
        delete m_login.data();
        delete m_config.data();
    }
    FakeSession(const FakeSession&) = delete;
    FakeSession& operator=(const FakeSession&) = delete;

    LoginModel* loginModel() const override { return m_login; }
    ConfigModel* configModel() const override { return m_config; }
    void setLoginModel(LoginModel* model) override
    {
        replace(m_login, model);
        sessionReplaced();
    }
    void setConfigModel(ConfigModel* model) override { replace(m_config, model); }
    void registePushHub() override { ++pushRegistrations; }

    // A session of that user and token.
    LoginModel* signIn(const QString& id, const QString& token)
    {
        auto* model = new LoginModel;
        model->ID = id;
        model->token = token;
        setLoginModel(model);
        return model;
    }

    int pushRegistrations = 0;

private:
    template <class T>
    static void replace(QPointer<T>& slot, T* model)
    {
        if (slot && slot != model)
            slot->deleteLater();
        slot = model;
    }

    SessionProvider* m_previous;
    QPointer<LoginModel> m_login;
    QPointer<ConfigModel> m_config;
};

} // namespace testsupport
