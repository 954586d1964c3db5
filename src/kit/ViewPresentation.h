#pragma once
#include "kit/View.h"

#include <QVariant>

namespace kit {

namespace ViewDetail {

// The properties a block animation moves: what is drawn may differ from the model value while it runs.
enum Property { PCenter, PBounds, PAlpha, PTransform, PBackground, PCount };

} // namespace ViewDetail

// The on-screen values of a view while block animations run (invalid: the model value is drawn).
struct View::Presentation {
    QVariant values[ViewDetail::PCount];
    bool any() const
    {
        for (const auto& v : values)
            if (v.isValid())
                return true;
        return false;
    }
};

} // namespace kit
