#pragma once
#include "kit/ModelMapping.h"
#include <QObject>

// Publishing settings of the anchor's room.
class LiveConfig : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 level MEMBER level)
    Q_PROPERTY(qint64 beautify MEMBER beautify)
    Q_PROPERTY(qint64 redden MEMBER redden)
    Q_PROPERTY(qint64 whiten MEMBER whiten)
public:
    Q_INVOKABLE explicit LiveConfig(QObject* parent = nullptr) : QObject(parent) {}

    qint64 level = 0;     // index into the encoder's preset list
    qint64 beautify = 0;  // percent
    qint64 redden = 0;    // percent
    qint64 whiten = 0;    // percent

    // `level` held inside a list of presetCount presets: below 0 gives 0, past the end the last index.
    int presetIndex(int presetCount) const;
};
KIT_RECORD(LiveConfig)
