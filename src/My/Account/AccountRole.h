#pragma once

// Who the account page is for: the session's member_type read as an integer, 0 a viewer, any other value an
// anchor.
class AccountRole {
public:
    static bool isAnchor();
};
