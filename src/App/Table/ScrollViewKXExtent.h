#pragma once
#include <QString>

namespace kit {
class ImageView;
class ScrollView;
}

// The empty-list picture "v2_no_msg", one image view for the whole process: it shows in the list that
// asked for it last.
class ScrollViewKXExtent {
public:
    static inline const QString kPictureName = QStringLiteral("v2_no_msg");

    // Moves the picture into scrollView, centred in it (making it on first use).
    static void showNoDataView(kit::ScrollView* scrollView);
    // Takes the picture out of whatever view shows it.
    static void hideNoDataView(kit::ScrollView* scrollView);
    // The picture's view (nullptr before the first showNoDataView).
    static kit::ImageView* noDataView();
};
