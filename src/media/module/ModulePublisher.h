/*
 * ModulePublisher is a StreamPublisher that owns one Publisher and forwards most calls to it
 * inline. setSource, state, setPreviewHandler and the signal relays are defined in the .cpp.
 */
#pragma once
#include "media/Publisher.h"
#include "media/StreamPublisher.h"

namespace media {

// The module's StreamPublisher: a Publisher whose signals go to the closures.
class ModulePublisher : public StreamPublisher {
public:
    ModulePublisher();
    ~ModulePublisher() override;

    // Returns the owned Publisher itself, so the pointer is valid only while this wrapper lives.
    QObject* object() override { return &m_publisher; }
    void setStreamDescription(const QString& description) override { m_publisher.setStreamDescription(description); }
    QString streamDescription() const override { return m_publisher.streamDescription(); }
    void setEncodingPreset(int index) override { m_publisher.setEncodingPreset(index); }
    int encodingPresetIndex() const override { return m_publisher.encodingPresetIndex(); }
    void setCapturePreset(const CapturePreset& preset) override { m_publisher.setCapturePreset(preset); }
    void setBeauty(const BeautySettings& beauty) override { m_publisher.setBeauty(beauty); }
    BeautySettings beauty() const override { return m_publisher.beauty(); }
    void setSource(Source source) override;
    bool start() override { return m_publisher.start(); }
    void stop() override { m_publisher.stop(); }
    State state() const override;
    bool usesCamera() const override { return m_publisher.usesCamera(); }
    void setPreviewHandler(std::function<void(const QImage& frame)> handler) override;

private:
    // Held by value; it is the context object of every connection the .cpp makes, so those
    // connections end with the wrapper.
    Publisher m_publisher;
};

} // namespace media
