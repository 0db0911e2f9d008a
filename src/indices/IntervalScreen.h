#pragma once

#include "app/Screen.h"
#include "indices/IndexKind.h"

class QPushButton;

// The interval screen of a satisfaction index; the two kinds differ only by their data.
class TIntervalScreen : public PersistentScreen {
    Q_OBJECT
public:
    explicit TIntervalScreen(IndexKind kind);
    IndexKind kind() const { return kind_; }

    QPushButton* cmdEsci;

protected:
    void FormClose() override;

private:
    IndexKind kind_;
};

class TfrmMenuRiepCosti : public TIntervalScreen {
    Q_OBJECT
public:
    TfrmMenuRiepCosti() : TIntervalScreen(IndexKind::ProdottiServizi) {}
};

class TfrmMenuRiepDipendenti : public TIntervalScreen {
    Q_OBJECT
public:
    TfrmMenuRiepDipendenti() : TIntervalScreen(IndexKind::Dipendenti) {}
};
