/*
 * Owns the program's screens and lets code reach them in two ways. Start-up code uses the typed
 * accessors, as main() does to show frmPassword(), while the screens go through the ScreenLinks
 * overrides, which take an owner widget or a ScreenId and so need no screen class by name. The
 * accessors lend plain pointers and the unique_ptr members keep the ownership. main() makes the
 * registry after the QApplication and the environment are in place, and it lives until the event
 * loop has returned.
 */
#pragma once

#include <memory>

#include "ui/screens/ScreenLinks.h"

// Declarations are enough for the pointers below, so including this header does not pull in the
// screens' own headers. Code that calls a method of a screen must include that screen's header
// itself.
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

// The program's eighteen screens, one instance each, created in this order when the registry
// is made (the first is the main screen) and destroyed with it in the reverse order. The
// instances of the screens opened per use are never shown: each use creates its own. While it
// lives the registry is the links through which the screens meet.
class ScreenRegistry : public ScreenLinks {
public:
    ScreenRegistry();
    // Must be defined where the screen classes are complete: deleting through unique_ptr needs the
    // full type, and an inline body here would not compile for a file that sees only the
    // declarations above.
    ~ScreenRegistry() override;
    ScreenRegistry(const ScreenRegistry&) = delete;
    ScreenRegistry& operator=(const ScreenRegistry&) = delete;

    // The pointers are borrowed: callers must not delete them or keep them beyond the registry's
    // life.
    TfrmPassword* frmPassword() const { return m_password.get(); }
    TfrmAvvio* frmAvvio() const { return m_launcher.get(); }
    TfrmCambiaPassword* frmCambiaPassword() const { return m_passwordChange.get(); }
    TfrmGuida* frmGuida() const { return m_help.get(); }
    TfrmInfo* frmInfo() const { return m_info.get(); }
    TfrmSplash* frmSplash() const { return m_splash.get(); }
    TfrmSondaggi* frmSondaggi() const { return m_register.get(); }
    TfrmCalendario* frmCalendario() const { return m_datePicker.get(); }
    TfrmTrovaChiamate* frmTrovaChiamate() const { return m_find.get(); }
    TfrmRicontatta* frmRicontatta() const { return m_recontact.get(); }
    TfrmRiepChiamateOggi* frmRiepChiamateOggi() const { return m_todays.get(); }
    TfrmExpChiamate* frmExpChiamate() const { return m_export.get(); }
    TfrmStampaChiamata* frmStampaChiamata() const { return m_cardPrint.get(); }
    TfrmMenuRiepCosti* frmMenuRiepCosti() const { return m_productsInterval.get(); }
    TfrmRiepCosti* frmRiepCosti() const { return m_productsSummary.get(); }
    TfrmMenuGradimento* frmMenuGradimento() const { return m_indicesMenu.get(); }
    TfrmMenuRiepDipendenti* frmMenuRiepDipendenti() const { return m_employeesInterval.get(); }
    TfrmRiepDipendenti* frmRiepDipendenti() const { return m_employeesSummary.get(); }

    PersistentScreen* screen(ScreenId id) override;
    void openHelp(QWidget* owner, const HelpTopic& topic) override;
    void openFind(QWidget* owner) override;
    void openRecontactList(QWidget* owner) override;
    void openTodaysSurveys(QWidget* owner) override;
    void openExport(QWidget* owner) override;
    void openCardPrint(QWidget* owner, const CardPrintValues& card) override;
    void openMaintenance(QWidget* owner) override;

private:
    // Members are destroyed in reverse order of declaration, so m_employeesSummary goes first and
    // m_password last. Moving a line here changes that order.
    std::unique_ptr<TfrmPassword> m_password;
    std::unique_ptr<TfrmAvvio> m_launcher;
    std::unique_ptr<TfrmCambiaPassword> m_passwordChange;
    std::unique_ptr<TfrmGuida> m_help;
    std::unique_ptr<TfrmInfo> m_info;
    std::unique_ptr<TfrmSplash> m_splash;
    std::unique_ptr<TfrmSondaggi> m_register;
    std::unique_ptr<TfrmCalendario> m_datePicker;
    std::unique_ptr<TfrmTrovaChiamate> m_find;
    std::unique_ptr<TfrmRicontatta> m_recontact;
    std::unique_ptr<TfrmRiepChiamateOggi> m_todays;
    std::unique_ptr<TfrmExpChiamate> m_export;
    std::unique_ptr<TfrmStampaChiamata> m_cardPrint;
    std::unique_ptr<TfrmMenuRiepCosti> m_productsInterval;
    std::unique_ptr<TfrmRiepCosti> m_productsSummary;
    std::unique_ptr<TfrmMenuGradimento> m_indicesMenu;
    std::unique_ptr<TfrmMenuRiepDipendenti> m_employeesInterval;
    std::unique_ptr<TfrmRiepDipendenti> m_employeesSummary;
};
