/*
 * Forwards the anchor check to the session provider and keeps no state.
 */
#include "My/Account/AccountRole.h"

#include "Utils/SessionProvider.h"

bool AccountRole::isAnchor()
{
    return SessionProvider::isAnchor();
}
