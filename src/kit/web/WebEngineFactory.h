#pragma once
#include "kit/WebPage.h"

namespace kit {

// The web module's factory; zuvinWebPageFactory() returns its one instance.
class WebEngineFactory : public WebPageFactory {
public:
    int interfaceVersion() const override { return kInterfaceVersion; }
    WebPage* createPage() override;
};

} // namespace kit

// The module's one exported symbol.
extern "C" kit::WebPageFactory* zuvinWebPageFactory();
