#pragma once
#include <QObject>
#include <QString>
#include <functional>

namespace kit {

class ViewController;

// Stands in for nibs and storyboards: screens and views are built in code by factories registered under
// (storyboard, identifier) or under a class name. Main thread only.
class LayoutRegistry {
public:
    using ScreenFactory = std::function<ViewController*()>;
    using ObjectFactory = std::function<QObject*()>;

    // An empty identifier registers the storyboard's initial screen. A later registration replaces one
    // under the same name.
    static void registerScreen(const QString& storyboard, const QString& identifier, ScreenFactory factory);
    // A new screen of the storyboard (its initial screen for an empty identifier). An identifier without a
    // factory of its own is taken as a class name (storyboards whose identifiers are the class names).
    // nullptr, with a warning, when nothing is registered.
    static ViewController* instantiate(const QString& storyboard, const QString& identifier = QString());
    static bool hasScreen(const QString& storyboard, const QString& identifier = QString());

    // Objects (screens, views from nibs named like their class) made by class name.
    static void registerClass(const QString& className, ObjectFactory factory);
    template <typename T> static void registerClass()
    {
        registerClass(QString::fromLatin1(T::staticMetaObject.className()), [] { return new T(); });
    }
    // A new object of the class, or nullptr when the name is unknown.
    static QObject* create(const QString& className);
    // A new object of the class when it is a T (anything else is deleted and gives nullptr).
    template <typename T> static T* create(const QString& className)
    {
        QObject* o = create(className);
        T* t = qobject_cast<T*>(o);
        if (o && !t)
            delete o;
        return t;
    }
    static bool hasClass(const QString& className);

    // Drops every registration (tests).
    static void clear();
};

} // namespace kit
