#pragma once

// The program's eighteen screens, one global instance each, created at start-up in this order.
// The instances of the screens opened per use are never shown: each use creates its own.
class TfrmPassword;
class TfrmAvvio;
class TfrmCambiaPassword;
class TfrmGuida;
class TfrmInfo;
class TfrmSplash;
class TfrmSondaggi;
class TfrmCalendario;
class TfrmTrovaChiamate;
class TfrmRicontatta;
class TfrmRiepChiamateOggi;
class TfrmExpChiamate;
class TfrmStampaChiamata;
class TfrmMenuRiepCosti;
class TfrmRiepCosti;
class TfrmMenuGradimento;
class TfrmMenuRiepDipendenti;
class TfrmRiepDipendenti;

extern TfrmPassword* frmPassword;
extern TfrmAvvio* frmAvvio;
extern TfrmCambiaPassword* frmCambiaPassword;
extern TfrmGuida* frmGuida;
extern TfrmInfo* frmInfo;
extern TfrmSplash* frmSplash;
extern TfrmSondaggi* frmSondaggi;
extern TfrmCalendario* frmCalendario;
extern TfrmTrovaChiamate* frmTrovaChiamate;
extern TfrmRicontatta* frmRicontatta;
extern TfrmRiepChiamateOggi* frmRiepChiamateOggi;
extern TfrmExpChiamate* frmExpChiamate;
extern TfrmStampaChiamata* frmStampaChiamata;
extern TfrmMenuRiepCosti* frmMenuRiepCosti;
extern TfrmRiepCosti* frmRiepCosti;
extern TfrmMenuGradimento* frmMenuGradimento;
extern TfrmMenuRiepDipendenti* frmMenuRiepDipendenti;
extern TfrmRiepDipendenti* frmRiepDipendenti;

// Creates the eighteen screens in order; the first is the main screen.
void createScreens();
// Destroys them all (at the end of the program, and between tests).
void destroyScreens();
