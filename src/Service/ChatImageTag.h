#pragma once
#include <QList>
#include <QSizeF>
#include <QString>

// An inline picture tag of a chat text, "[name,width,height]": a picture name (letters, digits and "_")
// and its size in points, each side held between 1 and kMaxSize. Found with an ICU regular expression.
class ChatImageTag {
public:
    static inline const QString kPattern = QStringLiteral("\\[(\\w+?),(\\d+?),(\\d+?)\\]");
    static constexpr qreal kMaxSize = 64;

    int location = 0;   // of the whole tag in the text, in UTF-16 units
    int length = 0;
    QString name;
    QSizeF size;

    // The tags of a text in order; a tag whose sizes are digits of another script stays text.
    static QList<ChatImageTag> tagsInText(const QString& text);
};
