#include "devserver/game/GameWorld.h"

namespace devserver {

GameWorld::~GameWorld() = default;

} // namespace devserver
