#pragma once
#include "kit/ModelMapping.h"

#include <QObject>
#include <QVariant>
#include <QVariantMap>

// A round record (GameStatus, BetResult, GameResult, BigWin, or a game's own) filled by key name from the
// object of a round notification; nullptr when the object is no dictionary. Missing keys leave fields at
// 0, false or empty.
template <class Record>
Record* roundRecordFromObject(const QVariant& object, QObject* parent = nullptr)
{
    if (object.typeId() != QMetaType::QVariantMap)
        return nullptr;
    auto* record = new Record(parent);
    kit::ModelMapping::fill(record, object.toMap());
    return record;
}
