/*
 * Declares a bare QWidget subclass that adds only a constructor.
 */
#pragma once

#include <QWidget>

class frmQuorvanel : public QWidget
{
    Q_OBJECT
public:
    explicit frmQuorvanel(QWidget *parent = nullptr);
};
