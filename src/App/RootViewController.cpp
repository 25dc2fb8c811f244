#include "App/RootViewController.h"

#include <QLabel>
#include <QVBoxLayout>

RootViewController::RootViewController(QObject* parent)
    : ViewController(parent)
{
}

QWidget* RootViewController::loadView()
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    auto* title = new QLabel(QStringLiteral("corvel"), view);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    return view;
}
