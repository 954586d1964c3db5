#pragma once
#include "App/KXScene.h"

// A layer animation: a small picture grows from 10 by 10 to 100 by 100 points.
class TestExercisePopViewController : public KXScene {
    Q_OBJECT
public:
    static inline const QString kAnimationKey = QStringLiteral("imageViewAnimation");

    Q_INVOKABLE explicit TestExercisePopViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
