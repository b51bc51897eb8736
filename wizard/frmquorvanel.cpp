/*
 * Passes the parent to QWidget, which then owns the form.
 */
#include "frmquorvanel.h"

frmQuorvanel::frmQuorvanel(QWidget *parent) : QWidget(parent) {}
