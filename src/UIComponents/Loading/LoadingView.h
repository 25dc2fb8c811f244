#pragma once

#include <QWidget>

class ActivityIndicatorView;
class QvDesignableView;

// Covers a screen while it waits: a spinning indicator in a small card. Takes every click that lands on it
// and, while it shows, every key meant for the screen or the surface it lies in, so the screen beneath
// cannot be used meanwhile; follows the size of the view it covers.
class LoadingView : public QWidget {
    Q_OBJECT

public:
    explicit LoadingView(const QRect& frame, QWidget* parent = nullptr);

    QvDesignableView* containerView() const { return m_containerView; }
    ActivityIndicatorView* activityIndicator() const { return m_activityIndicator; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QvDesignableView* m_containerView;
    ActivityIndicatorView* m_activityIndicator;
};
