#include "media/module/ModulePublisher.h"

namespace media {

namespace ModulePublisherDetail {

StreamPublisher::State toStreamState(Publisher::State state)
{
    switch (state) {
    case Publisher::State::Connecting:
        return StreamPublisher::State::Connecting;
    case Publisher::State::Connected:
        return StreamPublisher::State::Connected;
    case Publisher::State::Idle:
        break;
    }
    return StreamPublisher::State::Idle;
}

} // namespace ModulePublisherDetail

ModulePublisher::ModulePublisher()
{
    using ModulePublisherDetail::toStreamState;
    // The closures are read when the event is handed on, so that closures set later still hear it.
    QObject::connect(&m_publisher, &Publisher::stateChanged, &m_publisher, [this](Publisher::State state) {
        deliver([closure = stateChanged, state] {
            if (closure)
                closure(toStreamState(state));
        });
    });
    QObject::connect(&m_publisher, &Publisher::connected, &m_publisher, [this] {
        deliver([closure = connected] {
            if (closure)
                closure();
        });
    });
    QObject::connect(&m_publisher, &Publisher::disconnected, &m_publisher, [this](const QString& error) {
        deliver([closure = disconnected, error] {
            if (closure)
                closure(error);
        });
    });
    QObject::connect(&m_publisher, &Publisher::failed, &m_publisher, [this](const QString& error) {
        deliver([closure = failed, error] {
            if (closure)
                closure(error);
        });
    });
}

ModulePublisher::~ModulePublisher()
{
    // Nothing is reported from here on; the connections go with the publisher.
    stateChanged = nullptr;
    connected = nullptr;
    disconnected = nullptr;
    failed = nullptr;
    m_publisher.stop();
}

void ModulePublisher::setSource(Source source)
{
    m_publisher.setSource(source == Source::TestPicture ? Publisher::Source::TestPicture : Publisher::Source::Automatic);
}

StreamPublisher::State ModulePublisher::state() const
{
    return ModulePublisherDetail::toStreamState(m_publisher.state());
}

void ModulePublisher::setPreviewHandler(std::function<void(const QImage& frame)> handler)
{
    // By signal, not by connection handle: the publisher's own bookkeeping of who wants the preview runs
    // when the connection goes.
    QObject::disconnect(&m_publisher, &Publisher::previewFrame, &m_publisher, nullptr);
    if (handler)
        QObject::connect(&m_publisher, &Publisher::previewFrame, &m_publisher,
                         [handler = std::move(handler)](const QImage& frame) { handler(frame); }, Qt::DirectConnection);
}

} // namespace media
