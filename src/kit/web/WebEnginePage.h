#pragma once
#include "kit/WebPage.h"

#include <memory>

class QWebEngineView;

namespace kit {

// The web module's page: a web engine view.
class WebEnginePage : public WebPage {
public:
    WebEnginePage();
    ~WebEnginePage() override;

    QWidget* widget() override;
    void load(const QUrl& url) override;
    void stop() override;
    QString title() const override;
    QUrl url() const override;

private:
    std::unique_ptr<QWebEngineView> m_view;
};

} // namespace kit
