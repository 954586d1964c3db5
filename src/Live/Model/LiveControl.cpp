/*
 * Base behaviour of a live control. The constructor keeps the url that url() and setUrl() read and
 * write. Each virtual method here does nothing but log a "should be subclass" warning, so a
 * subclass that lacks an override shows up in the log; the base view() also returns nullptr.
 */
#include "Live/Model/LiveControl.h"

#include "kit/Log.h"

LiveControl::LiveControl(const QString& url, QObject* parent) : QObject(parent), m_url(url) {}

LiveControl::~LiveControl() = default;

void LiveControl::prepare()
{
    kit::logWarning(QStringLiteral("LiveControl | prepare | should be subclass"));
}

void LiveControl::start()
{
    kit::logWarning(QStringLiteral("LiveControl | start | should be subclass"));
}

kit::View* LiveControl::view()
{
    kit::logWarning(QStringLiteral("LiveControl | view | should be subclass"));
    return nullptr;
}

void LiveControl::shutDown()
{
    kit::logWarning(QStringLiteral("LiveControl | shutDown | should be subclass"));
}

void LiveControl::updateURL(const QString& url)
{
    kit::logWarning(QStringLiteral("LiveControl | update | should be subclass"));
}
