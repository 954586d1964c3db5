/*
 * Declares the about screen controller: init_ui builds its three views and fix_ui places them. The
 * Q_INVOKABLE constructor lets Qt's meta-object system create it; the getters return views held by
 * QPointer, which read null once deleted.
 */
#pragma once
#include "App/VQViewController.h"

#include <QPointer>

#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/TextView.h"

// The native about screen: logo, name with the version, and the product's description.
class AboutUsViewController : public VQViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit AboutUsViewController(QObject* parent = nullptr);

    kit::ImageView* logoImg() const { return m_logoImg; }
    kit::Label* label_title() const { return m_labelTitle; }
    kit::TextView* text_view() const { return m_textView; }

protected:
    void init_ui() override;
    void fix_ui() override;

private:
    QPointer<kit::ImageView> m_logoImg;
    QPointer<kit::Label> m_labelTitle;
    QPointer<kit::TextView> m_textView;
};
