#pragma once
#include "kit/ViewController.h"

// An empty screen kept for capture experiments; no menu opens it.
class TestLiveCaptureViewController : public kit::ViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestLiveCaptureViewController(QObject* parent = nullptr);
};
