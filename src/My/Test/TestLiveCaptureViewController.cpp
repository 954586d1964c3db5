/*
 * Only constructs the empty screen over the base view controller.
 */
#include "My/Test/TestLiveCaptureViewController.h"

TestLiveCaptureViewController::TestLiveCaptureViewController(QObject* parent) : kit::ViewController(parent) {}
