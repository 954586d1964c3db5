/*
 * Each page is a new WebEnginePage, handed out raw by the one static factory.
 */
#include "kit/web/WebEngineFactory.h"

#include "kit/web/WebEnginePage.h"

namespace kit {

WebPage* WebEngineFactory::createPage()
{
    return new WebEnginePage;
}

} // namespace kit

extern "C" kit::WebPageFactory* zuvinWebPageFactory()
{
    static kit::WebEngineFactory factory;
    return &factory;
}
