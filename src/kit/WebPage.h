#pragma once
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace kit {

// A web page made by the web module (WebView): a widget that shows a page and reports its loads. The
// widget belongs to the page. Events arrive on the main thread through the closures (each optional).
class WebPage {
public:
    virtual ~WebPage() = default;

    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void stop() = 0;
    // The page's own title and address (after redirects and links followed inside the page).
    virtual QString title() const = 0;
    virtual QUrl url() const = 0;

    std::function<void()> loadStarted;
    std::function<void(bool ok)> loadFinished;
};

// What the web module offers. Its one exported function, kWebPageFactoryEntry, returns its factory.
class WebPageFactory {
public:
    static constexpr int kInterfaceVersion = 1;

    virtual ~WebPageFactory() = default;
    virtual int interfaceVersion() const = 0;
    virtual WebPage* createPage() = 0;
};

using WebPageFactoryEntry = WebPageFactory* (*)();
inline constexpr const char* kWebPageFactoryEntry = "zuvinWebPageFactory";

} // namespace kit
