#pragma once

#include "app/Screen.h"
#include "indices/IndexKind.h"

class QPushButton;

// The summary screen of a satisfaction index, opened per use over its interval screen.
class TSummaryScreen : public PerUseScreen {
    Q_OBJECT
public:
    TSummaryScreen(IndexKind kind, QWidget* owner);
    IndexKind kind() const { return kind_; }

    QPushButton* cmdEsci;

private:
    IndexKind kind_;
};

class TfrmRiepCosti : public TSummaryScreen {
    Q_OBJECT
public:
    explicit TfrmRiepCosti(QWidget* owner = nullptr)
        : TSummaryScreen(IndexKind::ProdottiServizi, owner) {}
};

class TfrmRiepDipendenti : public TSummaryScreen {
    Q_OBJECT
public:
    explicit TfrmRiepDipendenti(QWidget* owner = nullptr)
        : TSummaryScreen(IndexKind::Dipendenti, owner) {}
};
