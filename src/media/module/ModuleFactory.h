#pragma once
#include "media/MediaFactory.h"

namespace media {

// The media module's factory; zuvinMediaFactory() returns its one instance.
class ModuleFactory : public MediaFactory {
public:
    int interfaceVersion() const override { return kInterfaceVersion; }
    std::unique_ptr<StreamPlayer> createPlayer() override;
    std::unique_ptr<StreamPublisher> createPublisher() override;
    bool cameraAvailable() const override;
};

} // namespace media

// The module's one exported symbol.
extern "C" media::MediaFactory* zuvinMediaFactory();
