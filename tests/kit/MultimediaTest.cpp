#include "common/TestSupport.h"
#include "kit/Multimedia.h"
#include "kit/MultimediaBackend.h"
#include "kit/Resources.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

TEST(Multimedia, TheModuleGivesSoundsThatPlayStopAndGoWhenTheyFail)
{
    kit::MultimediaBackend* backend = kit::Multimedia::backend();
    ASSERT_NE(backend, nullptr) << "libzuvin_multimedia.so beside the test";
    EXPECT_TRUE(kit::Multimedia::isLoaded());
    EXPECT_EQ(backend->interfaceVersion(), kit::MultimediaBackend::kInterfaceVersion);
    EXPECT_EQ(kit::Multimedia::backend(), backend);
    // The devices are whatever this machine has; asking never fails.
    (void)backend->hasAudioOutput();
    (void)backend->hasAudioInput();
    (void)backend->hasVideoInput();

    QObject owner;
    const QString wav = kit::resourcePath(QStringLiteral("DealSound.mp3"));
    ASSERT_FALSE(wav.isEmpty());
    QPointer<QObject> sound = backend->createSound(wav, &owner);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->parent(), &owner);
    EXPECT_TRUE(QMetaObject::invokeMethod(sound, "play"));
    EXPECT_TRUE(QMetaObject::invokeMethod(sound, "stop"));

    QPointer<QObject> broken = backend->createSound(QStringLiteral("/nonexistent/nothing.wav"), &owner);
    ASSERT_TRUE(broken);
    EXPECT_TRUE(QMetaObject::invokeMethod(broken, "play"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return broken.isNull(); }));
}

} // namespace
