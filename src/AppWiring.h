#pragma once

// Joins the application's folders at launch. The lower folders take what they need from above through
// providers and callbacks; this installs them: the data centre as the SessionProvider, the banner, the
// two-button alert and the login screen behind Tools, the login and "my" storyboards' screens for SceneMap,
// the screens SceneMap makes by class name (the room, the live agreement, the my tab's screens), and the upper folders' screens for
// `app --screenshot`. Safe to call again.
class AppWiring {
public:
    static void install();
};
