#pragma once

// The account and wallet screens of the screenshot mode ("recharge", "payment", "bind-phone",
// "bind-phone-change", "profile",
// "birthday-picker", "city-picker", "signature", "account-viewer", "account-anchor", "withdraw"), each with
// a session and records of its own in memory.
class WalletScreenshots {
public:
    static void registerScreens();
};
