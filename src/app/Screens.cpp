/*
 * Keeps the screens in global pointers, which createScreens() fills and destroyScreens() empties
 * again. The pointers own their screens, and they are null before the first call and after the
 * second. Because destruction resets them, the pair can be run again in the same process.
 */
#include "app/Screens.h"

#include "app/frmAvvio.h"
#include "app/frmGuida.h"
#include "app/frmInfo.h"
#include "app/frmPassword.h"
#include "indices/IntervalScreen.h"
#include "indices/SummaryScreen.h"
#include "indices/frmMenuGradimento.h"
#include "lists/frmCalendario.h"
#include "lists/frmExpChiamate.h"
#include "lists/frmRicontatta.h"
#include "lists/frmRiepChiamateOggi.h"
#include "lists/frmTrovaChiamate.h"
#include "printing/frmStampaChiamata.h"
#include "register/frmSondaggi.h"

TfrmPassword* frmPassword = nullptr;
TfrmAvvio* frmAvvio = nullptr;
TfrmCambiaPassword* frmCambiaPassword = nullptr;
TfrmGuida* frmGuida = nullptr;
TfrmInfo* frmInfo = nullptr;
TfrmSplash* frmSplash = nullptr;
TfrmSondaggi* frmSondaggi = nullptr;
TfrmCalendario* frmCalendario = nullptr;
TfrmTrovaChiamate* frmTrovaChiamate = nullptr;
TfrmRicontatta* frmRicontatta = nullptr;
TfrmRiepChiamateOggi* frmRiepChiamateOggi = nullptr;
TfrmExpChiamate* frmExpChiamate = nullptr;
TfrmStampaChiamata* frmStampaChiamata = nullptr;
TfrmMenuRiepCosti* frmMenuRiepCosti = nullptr;
TfrmRiepCosti* frmRiepCosti = nullptr;
TfrmMenuGradimento* frmMenuGradimento = nullptr;
TfrmMenuRiepDipendenti* frmMenuRiepDipendenti = nullptr;
TfrmRiepDipendenti* frmRiepDipendenti = nullptr;

// Expects the pointers to be null: a second call without destroyScreens() in between would
// overwrite them and lose the first set. Each pointer is set once its constructor has returned, so
// a constructor that runs here finds its own global and the later ones still null.
void createScreens() {
    frmPassword = new TfrmPassword;
    frmAvvio = new TfrmAvvio;
    frmCambiaPassword = new TfrmCambiaPassword;
    frmGuida = new TfrmGuida;
    frmInfo = new TfrmInfo;
    frmSplash = new TfrmSplash;
    frmSondaggi = new TfrmSondaggi;
    frmCalendario = new TfrmCalendario;
    frmTrovaChiamate = new TfrmTrovaChiamate;
    frmRicontatta = new TfrmRicontatta;
    frmRiepChiamateOggi = new TfrmRiepChiamateOggi;
    frmExpChiamate = new TfrmExpChiamate;
    frmStampaChiamata = new TfrmStampaChiamata;
    frmMenuRiepCosti = new TfrmMenuRiepCosti;
    frmRiepCosti = new TfrmRiepCosti;
    frmMenuGradimento = new TfrmMenuGradimento;
    frmMenuRiepDipendenti = new TfrmMenuRiepDipendenti;
    frmRiepDipendenti = new TfrmRiepDipendenti;
}

namespace {
// Takes the pointer by reference so that the global itself is reset, not a copy. Deleting null
// does nothing, so a repeated call is harmless. The delete needs the complete class, hence the
// screen headers included above.
template <class T>
void destroy(T*& screen) {
    delete screen;
    screen = nullptr;
}
}  // namespace

// Runs createScreens() backwards: while a screen's destructor runs, the screens created before it
// still exist and the later ones are already null.
void destroyScreens() {
    destroy(frmRiepDipendenti);
    destroy(frmMenuRiepDipendenti);
    destroy(frmMenuGradimento);
    destroy(frmRiepCosti);
    destroy(frmMenuRiepCosti);
    destroy(frmStampaChiamata);
    destroy(frmExpChiamate);
    destroy(frmRiepChiamateOggi);
    destroy(frmRicontatta);
    destroy(frmTrovaChiamate);
    destroy(frmCalendario);
    destroy(frmSondaggi);
    destroy(frmSplash);
    destroy(frmInfo);
    destroy(frmGuida);
    destroy(frmCambiaPassword);
    destroy(frmAvvio);
    destroy(frmPassword);
}
