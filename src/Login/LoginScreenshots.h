#pragma once

// The login screens reached by taps, for `app --screenshot`: `login-phone` (the phone login, as its button
// opens it) and `agreement` (the user agreement opened from there).
class LoginScreenshots {
public:
    static void registerScreens();
};
