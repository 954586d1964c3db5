/*
 * Builds the room screen with RoomScene's constructor taking only the parent.
 */
#include "My/Test/TestRoomSceneViewController.h"

TestRoomSceneViewController::TestRoomSceneViewController(QObject* parent) : RoomScene(parent) {}
