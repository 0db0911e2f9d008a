/*
 * Builds the lasting screens once, gives some of them out by ScreenId, and opens other windows on
 * request through openPerUse, with a callback that prepares the window where it needs data or
 * connections. Cards chosen in the find and recontact windows travel by signal to the one register
 * screen kept here. The registry is announced with setLinks before the first screen is built and
 * withdrawn after the last is gone.
 */
#include "app/ScreenRegistry.h"

#include "ui/screens/indices/IntervalScreen.h"
#include "ui/screens/indices/SummaryScreen.h"
#include "ui/screens/indices/frmMenuGradimento.h"
#include "ui/screens/lists/frmExpChiamate.h"
#include "ui/screens/lists/frmRicontatta.h"
#include "ui/screens/lists/frmRiepChiamateOggi.h"
#include "ui/screens/lists/frmTrovaChiamate.h"
#include "ui/screens/maintenance/frmManutenzione.h"
#include "ui/screens/printing/frmStampaChiamata.h"
#include "ui/screens/register/frmCalendario.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/screens/shell/frmAvvio.h"
#include "ui/screens/shell/frmGuida.h"
#include "ui/screens/shell/frmInfo.h"
#include "ui/screens/shell/frmPassword.h"

ScreenRegistry::ScreenRegistry() {
    // Comes before the first screen is built, so a constructor below can already rely on the link;
    // the screens themselves appear one by one in the order written.
    setLinks(this);
    m_password = std::make_unique<TfrmPassword>();
    m_launcher = std::make_unique<TfrmAvvio>();
    m_passwordChange = std::make_unique<TfrmCambiaPassword>();
    m_help = std::make_unique<TfrmGuida>();
    m_info = std::make_unique<TfrmInfo>();
    m_splash = std::make_unique<TfrmSplash>();
    m_register = std::make_unique<TfrmSondaggi>();
    m_datePicker = std::make_unique<TfrmCalendario>();
    m_find = std::make_unique<TfrmTrovaChiamate>();
    m_recontact = std::make_unique<TfrmRicontatta>();
    m_todays = std::make_unique<TfrmRiepChiamateOggi>();
    m_export = std::make_unique<TfrmExpChiamate>();
    m_cardPrint = std::make_unique<TfrmStampaChiamata>();
    m_productsInterval = std::make_unique<TfrmMenuRiepCosti>();
    m_productsSummary = std::make_unique<TfrmRiepCosti>();
    m_indicesMenu = std::make_unique<TfrmMenuGradimento>();
    m_employeesInterval = std::make_unique<TfrmMenuRiepDipendenti>();
    m_employeesSummary = std::make_unique<TfrmRiepDipendenti>();

    // Closing the password change returns to a password screen ready for a new attempt.
    QObject::connect(m_passwordChange.get(), &TfrmCambiaPassword::closed, m_password.get(),
                     &TfrmPassword::prepareNewAttempt);
}

// Undoes the constructor in exact reverse. Members left to their own destructors would go only
// after this body, and so after setLinks(nullptr); the explicit resets keep the link in place
// until the last screen has gone. A screen added to the constructor needs its reset at the
// mirrored place here.
ScreenRegistry::~ScreenRegistry() {
    m_employeesSummary.reset();
    m_employeesInterval.reset();
    m_indicesMenu.reset();
    m_productsSummary.reset();
    m_productsInterval.reset();
    m_cardPrint.reset();
    m_export.reset();
    m_todays.reset();
    m_recontact.reset();
    m_find.reset();
    m_datePicker.reset();
    m_register.reset();
    m_splash.reset();
    m_info.reset();
    m_help.reset();
    m_passwordChange.reset();
    m_launcher.reset();
    m_password.reset();
    setLinks(nullptr);
}

// The pointer stays owned by the registry and is valid until its destructor runs; callers must not
// delete it. A value that matches no case gives null.
PersistentScreen* ScreenRegistry::screen(ScreenId id) {
    switch (id) {
        case ScreenId::Password:
            return m_password.get();
        case ScreenId::Launcher:
            return m_launcher.get();
        case ScreenId::PasswordChange:
            return m_passwordChange.get();
        case ScreenId::Register:
            return m_register.get();
        case ScreenId::ProductsInterval:
            return m_productsInterval.get();
        case ScreenId::IndicesMenu:
            return m_indicesMenu.get();
        case ScreenId::EmployeesInterval:
            return m_employeesInterval.get();
    }
    return nullptr;
}

// The callback holds topic by reference, so it has to run before this call returns; the same goes
// for card in openCardPrint.
void ScreenRegistry::openHelp(QWidget* owner, const HelpTopic& topic) {
    openPerUse<TfrmGuida>(owner, [&](TfrmGuida& help) { help.showTopic(topic); });
}

void ScreenRegistry::openFind(QWidget* owner) {
    openPerUse<TfrmTrovaChiamate>(owner, [&](TfrmTrovaChiamate& find) {
        find.setCallerTag(QStringLiteral("sondaggi"));
        // The connection belongs to the window passed in, and Qt drops it when that window is
        // destroyed. The constructor makes no such connection for m_find.
        QObject::connect(&find, &TfrmTrovaChiamate::cardChosen, m_register.get(),
                         &TfrmSondaggi::VisualizzaScheda);
    });
}

void ScreenRegistry::openRecontactList(QWidget* owner) {
    openPerUse<TfrmRicontatta>(owner, [&](TfrmRicontatta& list) {
        QObject::connect(&list, &TfrmRicontatta::cardChosen, m_register.get(),
                         &TfrmSondaggi::VisualizzaScheda);
    });
}

void ScreenRegistry::openTodaysSurveys(QWidget* owner) {
    openPerUse<TfrmRiepChiamateOggi>(owner);
}

void ScreenRegistry::openExport(QWidget* owner) {
    openPerUse<TfrmExpChiamate>(owner);
}

void ScreenRegistry::openCardPrint(QWidget* owner, const CardPrintValues& card) {
    openPerUse<TfrmStampaChiamata>(owner, [&](TfrmStampaChiamata& print) { print.values = card; });
}

// The constructor builds no maintenance screen, so this call is the only place here that opens
// one.
void ScreenRegistry::openMaintenance(QWidget* owner) {
    openPerUse<TfrmManutenzione>(owner);
}
