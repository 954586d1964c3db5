#pragma once

// The looks and texts the application gives the platform layer at launch: the bars' colours and the
// built-in texts of its controls (pull-to-refresh, load-more, the delete button of a swiped row), so that
// the kit itself holds no product text or colour. Also used wherever screens are built without a launch
// (screenshots, tests).
class AppAppearance {
public:
    static void apply();
};
