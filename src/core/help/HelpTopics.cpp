/*
 * Holds the Italian help of the program as finished paragraphs and hands it out as topics, each a
 * title with an ordered list of paragraphs. The constants are built once at program start, from
 * top to bottom, so one made from another stands below it. Small list functions group the
 * paragraphs of a screen, and the public functions put a title in front of such a group or of
 * paragraphs written in place. The launcher's topic is assembled from the register and indices
 * groups plus its own text. HelpTopic::text() then turns a topic into one string. Nothing here
 * changes after start-up, so a topic reads the same at each call.
 */
#include "core/help/HelpTopics.h"

#include "core/password/PasswordStore.h"

// The help texts are fixed Italian prose. Every paragraph lives in exactly one constant, so
// the launcher's overview and the screens' own help can never drift apart.

namespace {

// Survey register.

const QString kR1 = QStringLiteral(
    "L'app Registro Sondaggi è progettata per schedare i sondaggi effettuati sui clienti allo "
    "scopo di rilevarne il grado di soddisfazione riguardo ai prodotti o ai servizi ricevuti e "
    "ai dipendenti che li hanno assistiti. Le interviste possono essere svolte subito dopo la "
    "fornitura oppure in un secondo momento per telefono. Con un solo clic si ottiene il "
    "riepilogo dei sondaggi della giornata odierna, mentre i dati registrati alimentano gli "
    "indici di gradimento, calcolati sugli intervalli di tempo scelti di volta in volta.");

// The compiler joins neighbouring pieces with nothing between them, so each piece but the last
// ends in a space; drop one and two words run together on screen. The button and field names
// quoted in the prose are plain text, not taken from the windows, so renaming a button means
// editing it here too. The same goes for limits: a vote of 12 turning into 10 is stated here, not
// computed.
const QString kR2 = QStringLiteral(
    "Per inserire una nuova scheda, bisogna fare clic sul pulsante Nuovo (icona del foglio "
    "bianco) e compilare i campi del modulo: data e ora del sondaggio, prodotto o servizio "
    "fornito, data della fornitura, voto da 0 a 10 assegnato dal cliente al prodotto o "
    "servizio, dipendente che ha servito il cliente, numero di cellulare del dipendente, voto "
    "da 0 a 10 assegnato dal cliente al dipendente, cognome e nome del cliente, suo numero di "
    "cellulare, indirizzo e-mail e feedback, operatore che ha effettuato l'intervista ed "
    "eventuali note. Al termine, per registrare la scheda in archivio, occorre fare clic sul "
    "pulsante Salva (icona del floppy disk). La data della fornitura non si scrive: un tasto "
    "qualsiasi nel campo apre il calendario sulla data odierna (Canc o Backspace svuotano il "
    "campo); gli altri tasti digitati di seguito, anche mentre il calendario compare, non "
    "contano: dopo una breve pausa la data si sceglie nel calendario e si conferma con Importa. "
    "Nei campi dei voti e dell'anno, quando vi si entra "
    "con un clic, con Tab o con Invio, il contenuto viene selezionato per intero, così le cifre "
    "digitate lo sostituiscono; le frecce, anche con Maiusc, spostano il cursore e la "
    "selezione. Un voto superiore a 10 diventa 10 all'uscita dal campo.");

// The inner quotation marks are escaped because the question is quoted word for word inside the
// paragraph. The three answers differ in where the user ends up: Sì moves on once the save has
// succeeded, No moves on without the changes, and Annulla stays on the card. A change to that
// question or to its answers has to be repeated in this text.
const QString kR3 = QStringLiteral(
    "Per modificare una scheda esistente, bisogna prima visualizzarla scorrendo l'archivio con "
    "le frecce di navigazione dei record oppure rintracciarla con la funzione Trova; dopo aver "
    "apportato le modifiche desiderate, è sufficiente fare clic sul pulsante Salva. Se la "
    "scheda sullo schermo contiene modifiche non ancora salvate, prima di passare a un'altra "
    "scheda (con le frecce, con Trova o dall'elenco dei clienti da ricontattare), di preparare "
    "una nuova scheda, di duplicarla o di chiudere il registro il programma chiede \"La scheda "
    "è stata modificata. Salvare le modifiche?\": Sì salva la scheda come il pulsante Salva "
    "(se il salvataggio non riesce si resta sulla scheda), No abbandona le modifiche, Annulla "
    "resta sulla scheda senza salvare.");

const QString kR4 = QStringLiteral(
    "Il pulsante Duplica consente di registrare in archivio una nuova intervista partendo dai "
    "dati di una scheda già salvata: basta visualizzare la vecchia scheda, fare clic su "
    "Duplica, apportare le modifiche necessarie e fare clic su Salva. Questa funzione è utile, "
    "per esempio, per registrare una nuova intervista su un prodotto già presente in archivio "
    "oppure per chiedere a un cliente già noto un parere su un altro prodotto.");

const QString kR5 = QStringLiteral(
    "Il campo \"E-mail\" è affiancato da un pulsante che permette di inviare al cliente un "
    "messaggio di posta elettronica.");

const QString kR6 = QStringLiteral(
    "La funzione Trova consente di rintracciare i sondaggi di opinione in archivio combinando "
    "più filtri di ricerca contemporaneamente: è possibile, per esempio, visualizzare tutte le "
    "interviste effettuate da un determinato operatore, oppure tutti i sondaggi relativi a un "
    "certo servizio o a un determinato cliente.");

const QString kR7 = QStringLiteral(
    "Se esistono questioni in sospeso con il cliente, è possibile spuntare la casella Da "
    "ricontattare: la scheda comparirà così nell'elenco dei clienti da richiamare, che si apre "
    "con il pulsante raffigurante il telefono giallo. Dopo aver ricontattato il cliente, basta "
    "togliere il segno di spunta dalla casella e salvare la scheda.");

const QString kR8 = QStringLiteral(
    "Il pulsante Sondaggi di oggi permette di visualizzare il riepilogo di tutte le interviste "
    "registrate in data odierna, che all'occorrenza può essere esportato in Excel.");

const QString kR9 = QStringLiteral(
    "La scheda dell'intervista può essere stampata su foglio A4 premendo il pulsante Stampa. "
    "Il pulsante con l'icona di Excel, invece, consente di esportare in Excel l'intero "
    "registro dei sondaggi.");

// Two rules share this paragraph. The first is which card is shown after a deletion: with 8 cards,
// deleting number 5 shows the former number 6, now number 5, while deleting number 8 shows number
// 7, now the last. The second is that a card changed elsewhere since it was opened is neither
// saved nor deleted, so the user has to display it afresh and repeat the operation.
const QString kR10 = QStringLiteral(
    "Il pulsante Elimina (icona del foglio con la croce rossa) cancella definitivamente "
    "dall'archivio la scheda visualizzata, dopo una richiesta di conferma: le schede successive "
    "scalano di una posizione e viene visualizzata la scheda che ha preso il posto di quella "
    "eliminata, oppure l'ultima. Se un'altra postazione ha modificato o eliminato la scheda "
    "dopo che è stata aperta, il salvataggio e l'eliminazione vengono rifiutati, in modo che "
    "nessuna modifica vada persa: il messaggio del salvataggio rifiutato propone di ricaricare "
    "subito la scheda dall'archivio (le modifiche non salvate vanno perse); in ogni caso basta "
    "visualizzare di nuovo la scheda e ripetere l'operazione.");

// Archive maintenance.

const QString kM1 = QStringLiteral(
    "La finestra Manutenzione archivio, che si apre dal pulsante con la chiave inglese nella "
    "schermata iniziale, riunisce le funzioni che proteggono i dati personali dei clienti: la "
    "cancellazione dei dati di un cliente, il ripristino delle copie di sicurezza e il periodo "
    "di conservazione delle schede. Ogni operazione chiede conferma e viene annotata nel file "
    "Registro_Operazioni.log accanto all'archivio, con data, ora, utente e numeri delle schede, "
    "mai con i dati cancellati.");

// The name has to match as a whole: "ROSSI MARIO " with its trailing space finds "Rossi Mario",
// but "Rossi" alone does not. The text also says which fields stay, because the votes and the date
// feed the averages; that is why anonymising a customer leaves the indices where they were.
const QString kM2 = QStringLiteral(
    "Per cancellare i dati di un cliente che ne fa richiesta, bisogna scriverne il cognome e il "
    "nome e fare clic su Trova: sono elencate tutte le schede in cui il nome coincide per "
    "intero, senza distinguere fra lettere maiuscole e minuscole e senza contare gli spazi "
    "all'inizio e alla fine. Il pulsante Rendi anonime sostituisce il nome del cliente con "
    "\"Anonimo\" e cancella il numero di cellulare e l'indirizzo e-mail, oltre al feedback e "
    "alle note se la relativa casella è spuntata. Data, prodotto, dipendente e voti restano "
    "come sono, così gli indici di gradimento non cambiano; i dati cancellati sono sovrascritti "
    "nel file e non possono essere recuperati dall'archivio.");

// The 30 days are written out as prose and are not read from Valutiva.ini, so a workstation where
// Giorni holds another number still shows 30 here. If the initial value changes in the program,
// this sentence has to change with it. The paragraph describes the archive kept in a file; the
// last maintenance paragraph says what differs on a server.
const QString kM3 = QStringLiteral(
    "Prima della prima modifica di ogni giorno il programma copia l'archivio nella cartella "
    "Backup accanto a esso, in un file che porta la data del giorno, e prima di ogni "
    "eliminazione, cancellazione e ripristino ne fa un'altra copia con anche l'ora. Le copie "
    "sono conservate per 30 giorni, un numero che si può cambiare con la voce Giorni della "
    "sezione [Backup] del file Valutiva.ini accanto al programma. Se la copia non può essere "
    "fatta, la modifica viene annullata e l'archivio resta com'era.");

// The limit told here follows from a fingerprint being taken of the card as it stood when it was
// made anonymous. Say a copy is made on Monday, the card is edited on Tuesday and made anonymous
// on Wednesday: restoring Monday's copy brings back a card that does not match Wednesday's
// fingerprint, so its data return. Without the Tuesday edit the card is recognised and made
// anonymous again. Keep this warning for as long as recognition works that way.
const QString kM4 = QStringLiteral(
    "L'elenco delle copie di sicurezza ne mostra la data e la dimensione. Per tornare a una "
    "copia basta selezionarla e fare clic su Ripristina: dell'archivio attuale viene fatta "
    "prima una nuova copia, così anche il ripristino può essere annullato ripristinando "
    "quest'ultima. Le schede che dopo la data della copia erano state rese anonime tornano "
    "anonime anche nell'archivio ripristinato, e il messaggio dice quante sono: il registro "
    "delle operazioni conserva di ogni scheda resa anonima un'impronta che la riconosce senza "
    "contenerne i dati. Non è riconosciuta una scheda modificata dopo la copia e resa anonima in "
    "seguito: in questo caso conviene cancellare di nuovo i dati del cliente dopo il ripristino. "
    "Le impronte si calcolano con una chiave custodita nel file Registro_Operazioni.chiave "
    "accanto all'archivio: se il file manca, il programma non rende anonime altre schede e non "
    "ripristina copie finché non viene rimesso al suo posto.");

// The day given is itself kept: with 1 March, a survey of 28 February loses the customer's data
// and one of 1 March does not. Both the manual use and the automatic one at start-up are
// described, and 0 months means off, not "keep nothing"; the wording has to keep that distinction
// clear.
const QString kM5 = QStringLiteral(
    "Il periodo di conservazione rende anonime tutte le schede dei sondaggi anteriori alla "
    "data indicata ed elimina le copie di sicurezza precedenti a quel giorno. Per applicarlo "
    "automaticamente a ogni avvio del programma, appena inserita la password corretta, basta "
    "indicare nella sezione [Privacy] del "
    "file Valutiva.ini la voce MesiConservazione con il numero di mesi per cui le schede "
    "conservano i dati dei clienti; con 0, il valore iniziale, la funzione è disattivata.");

// This paragraph comes last in its group because it narrows the ones before it: with a server the
// workstations make no safety copies, and a deleted card waits in the server's bin. Placed
// earlier, it would contradict the copies described after it. The quoted texts for waiting rows
// and for the cancel button are literal and have to follow the windows.
const QString kM6 = QStringLiteral(
    "Se i sondaggi sono registrati da più postazioni o da più filiali, l'archivio può stare su un "
    "server PostgreSQL invece che nel file Registro_Sondaggi.pro: basta indicare l'indirizzo del "
    "server nella voce Server della sezione [Archivio] del file Valutiva.ini di ogni postazione. "
    "Nessuna password va scritta in quel file: ogni operatore entra con il nome e la password che "
    "l'amministratore gli ha dato. Tutte le finestre funzionano sul server come sul file, e la "
    "finestra Informazioni mostra quale archivio è in uso e chi è collegato. Se il server non "
    "risponde, il programma lo segnala e indica che cosa controllare. Con un server in rete la "
    "connessione è protetta e il programma verifica il certificato del server: l'amministratore "
    "mette il certificato della sua autorità su ogni postazione. Se il certificato non può essere "
    "verificato, il programma non si collega e lo segnala. Su una rete lenta gli elenchi mostrano "
    "\"Lettura in corso...\" nelle righe non ancora arrivate, che si completano da sole, e la "
    "ricerca, i riepiloghi, le esportazioni, la ricerca con \"Trova\" e la stampa degli elenchi "
    "mostrano il loro avanzamento e si possono interrompere con \"Annulla\". Con l'archivio su un "
    "server le postazioni non fanno copie di sicurezza dell'archivio: una scheda eliminata resta "
    "per alcuni giorni nel cestino del server, da cui chi ne ha il diritto può rimetterla "
    "nell'archivio, e le copie dell'intero archivio sono compito dell'amministratore del server. "
    "Con l'archivio sul server, la finestra Manutenzione archivio mostra anche il registro delle "
    "operazioni del server, dalla più recente, con i filtri Dal, Al e Operatore (per i "
    "responsabili), e il cestino con le schede eliminate, che chi può ripristinare rimette in "
    "archivio con Rimetti in archivio.");

// Satisfaction indices.

const QString kG1 = QStringLiteral(
    "L'app Indici Gradimento consente di ottenere riepiloghi del grado di soddisfazione dei "
    "clienti nei confronti dei prodotti o dei servizi forniti e dei dipendenti che li hanno "
    "assistiti, relativi a qualsiasi periodo di tempo e filtrati per prodotto o servizio "
    "oppure per dipendente. L'app legge i dati del Registro Sondaggi e calcola la media dei "
    "voti, espressi su una scala da 0 a 10.");

// The interval is given by its first and last day and refers to the date of the survey, not to
// that of the supply, which a card also holds. The figures in the following paragraphs all rest on
// the interval and filter chosen here, so this one has to precede them.
const QString kG2 = QStringLiteral(
    "Dopo aver selezionato il tipo di indice di gradimento da visualizzare (prodotti e servizi "
    "oppure dipendenti), bisogna indicare il prodotto o servizio oppure il dipendente, il primo "
    "e l'ultimo giorno dell'intervallo di tempo desiderato, riferiti alla data del sondaggio, "
    "e premere il pulsante Visualizza riepilogo.");

// The grouping rule covers unaccented letters and outer spaces: "Caffè" and "caffè " form one
// entry, since they differ in C and in a space, while "CAFFÈ" stays apart because È and è are
// accented. The spelling recorded most often is shown; with two spellings at 3 cards each, the one
// recorded first wins.
const QString kG3 = QStringLiteral(
    "Il riepilogo che si ottiene visualizza un elenco di tutti i voti registrati nel periodo "
    "specificato, ciascuno accompagnato dalla data e dall'ora del sondaggio, dal nome del "
    "cliente, dal prodotto o servizio e dal dipendente. La media dei voti è riportata in fondo "
    "alla finestra. Accanto all'elenco compaiono le percentuali di clienti soddisfatti, neutrali "
    "e insoddisfatti, i grafici della distribuzione dei voti e del loro andamento nel tempo e, "
    "quando il campo di ricerca è lasciato vuoto, la classifica di tutti i prodotti e servizi "
    "oppure di tutti i dipendenti. Nella classifica i nomi che differiscono soltanto per le "
    "lettere maiuscole e minuscole non accentate o per gli spazi all'inizio e alla fine formano "
    "un'unica voce, indicata con la grafia registrata più spesso (a parità, con quella "
    "registrata per prima).");

// An empty field is explained twice in this group: the paragraph above says it adds the ranking,
// this one that it takes in all customers. A change to what an empty field does has to be made in
// both.
const QString kG4 = QStringLiteral(
    "Per ottenere il riepilogo del grado di soddisfazione dichiarato da tutti i clienti, è "
    "sufficiente lasciare vuoto il campo del prodotto o servizio oppure quello del dipendente. "
    "Il riepilogo può essere stampato premendo l'apposito pulsante: la stampa riporta anche "
    "l'NPS, il confronto e i temi.");

// The three bands cover 0 to 10 with no gap or overlap: 0 to 6, 7 and 8, 9 and 10. With ten votes,
// five of them 9 or 10, three of them 7 or 8 and two of 6 or less, the figure is 50% minus 20%, so
// +30; the three in the middle count in the total but on neither side. If a band moves, its bounds
// have to be changed together here.
const QString kG5 = QStringLiteral(
    "Accanto alla media compare l'NPS (Net Promoter Score), la cifra con cui molte aziende "
    "misurano quanto i clienti le raccomanderebbero: la percentuale di promotori (voti 9 e 10) "
    "meno quella di detrattori (voti da 0 a 6); i passivi (voti 7 e 8) non contano né in più né "
    "in meno. Va da -100 (tutti detrattori) a +100 (tutti promotori). Il margine \"± N punti\" "
    "dice di quanto la cifra può scostarsi per puro caso: con pochi voti il margine è ampio. "
    "Contano soltanto i voti interi da 0 a 10, e la finestra dice quanti voti ne sono rimasti "
    "fuori. L'elenco \"L'NPS conta\" sceglie se contare ogni scheda, come la media, oppure "
    "solo l'ultima scheda di ogni cliente nell'intervallo, così che un cliente intervistato "
    "più volte conti una volta sola; la classifica riporta l'NPS di ogni voce.");

// Both comparison periods derive from the chosen one: for 11 to 20 May, ten days, they are 1 to 10
// May and 11 to 20 May of the year before. The percent sign in this text is harmless as long as
// the string does not go through arg(), which looks for a percent sign followed by a digit.
const QString kG6 = QStringLiteral(
    "La scheda Confronto mette ogni cifra (schede, media, NPS e quota di promotori, passivi e "
    "detrattori) accanto alla stessa cifra del periodo di uguale durata subito precedente e "
    "dello stesso periodo dell'anno prima, con la variazione: ▲ in aumento, ▼ in calo. "
    "\"Significativo\" vuol dire che la differenza è troppo grande per essere dovuta al caso "
    "(con una sicurezza del 95%); \"non significativo\" che potrebbe esserlo, per esempio "
    "perché i voti sono pochi. Con meno di due voti da una parte il confronto non si può "
    "giudicare.");

// Counting is by card, not by occurrence: a word written five times in two cards counts 2 and
// stays out of the tables, while one written once in each of three cards gets in. The threshold
// and the short list of ignored words are prose, so they have to be kept in step with the analysis
// by hand.
const QString kG7 = QStringLiteral(
    "La scheda Temi mostra le parole e le coppie di parole che i clienti scrivono nel "
    "commento e nelle note: a sinistra quelle che compaiono più spesso tra i detrattori che tra "
    "i promotori (cosa non va), a destra il contrario (cosa apprezzano). Le parole si leggono "
    "in minuscolo, senza le parole troppo comuni (articoli, preposizioni, forme di essere e "
    "avere...), ognuna una volta per scheda; compaiono quelle presenti in almeno tre schede. "
    "La colonna Volte dice quante volte più spesso la parola compare in quel gruppo. Scegliendo "
    "un tema con un clic o con Invio, sotto le tabelle compaiono le schede che lo citano.");

// Today's surveys and archive export.

const QString kXlsReaders = QStringLiteral(
    "che può essere aperto con qualsiasi programma in grado di leggere i file in formato XLS, "
    "come Open Office, Libre Office o Microsoft Office.");

// The first piece ends with a comma and a space because the shared ending starts in lower case
// with "che": together they make one sentence. The plus sign joins them when the program starts,
// which is why kXlsReaders has to be defined above; used before its construction, it would not yet
// hold its text.
const QString kT1 = QStringLiteral(
                        "Il pulsante Sondaggi di oggi consente di visualizzare il riepilogo di "
                        "tutti i sondaggi effettuati nella data odierna e di esportarlo in un file "
                        "di Microsoft Excel, ") +
                    kXlsReaders;

// Built like the opening of the other topic, with the same shared ending, so a rewording of that
// ending has to fit after both sentences.
const QString kE1 = QStringLiteral(
                        "Il pulsante Esporta archivio consente di esportare il Registro dei "
                        "sondaggi in un file di Microsoft Excel, ") +
                    kXlsReaders;

// Second paragraph of both topics; only the cards written differ.
QString excelIconParagraph(const QString& cards) {
    // The argument lands right after "tutte", so it has to be a feminine plural with its article:
    // "le schede in elenco" gives "tutte le schede in elenco". The text holds a single placeholder
    // for the single arg() call; without it the argument would be dropped and Qt would print a
    // warning at run time.
    return QStringLiteral(
               "Dopo aver aperto la finestra contenente la griglia dei dati, bisogna fare clic "
               "sull'icona di Excel. Il programma crea immediatamente un file XLS con tutte %1 "
               "e chiede se si desidera aprirlo: rispondendo Sì, il file viene aperto subito. "
               "Se nel sistema non c'è un programma che apra i file XLS, un avviso lo dice e "
               "indica dove si trova il file.")
        .arg(cards);
}

const QString kT2 = excelIconParagraph(QStringLiteral("le schede in elenco"));
const QString kE2 = excelIconParagraph(QStringLiteral("le schede in archivio"));

// Third and last paragraph of both Excel icon topics. It names no list and no archive, so that it
// fits after either of them; "A questo punto" relies on the paragraph before it having the file
// already created.
const QString kSaveFile = QStringLiteral(
    "A questo punto è sufficiente salvare il file sul proprio disco fisso assegnandogli un "
    "nome qualsiasi.");

// Launcher overview: its own paragraphs around the register and indices ones.

const QString kL1 = QStringLiteral(
    "Valutiva è un software studiato per registrare le opinioni e il grado di soddisfazione "
    "dei clienti riguardo ai prodotti e ai servizi offerti dall'azienda e al personale che li "
    "ha assistiti. Le sue due app permettono di gestire le schede delle interviste con cui si "
    "misura la soddisfazione dei clienti e di ottenere i riepiloghi degli indici di gradimento "
    "relativi a intervalli di tempo a scelta, così che l'azienda possa seguire l'andamento dei "
    "giudizi della propria clientela e adeguare di conseguenza le proprie politiche.");

// The launcher's own paragraphs from here on form a sequence: sharing the archives, the first
// access, the change of password, access with a server, the USB stick and the closing words. Their
// order on screen is set in launcher(), not by their place here.
const QString kL15 = QStringLiteral(
    "Valutiva può essere usato anche in una rete locale se si ha necessità di condividere gli "
    "archivi fra più postazioni di lavoro.");

// The password comes from PasswordStore, so the help names the one the program really starts with.
// The call is made while the constants are being built, before main() runs, and the language sets
// no order between the constants of different source files: initialPassword() therefore must not
// depend on a constant elsewhere that is built at start-up. The result is kept for the whole run;
// a password the user chooses later does not appear here.
const QString kL16 =
    QStringLiteral(
        "L'accesso al software è protetto da una password aggiornabile dall'utente che può "
        "essere cambiata tutte le volte che si desidera. Per il primo accesso al programma, "
        "occorre digitare la password \"%1\", senza le virgolette.")
        .arg(PasswordStore::initialPassword());

// Continues the paragraph before it, which introduces the initial password; on its own, "la
// password iniziale" would refer to nothing. It concerns the program's own password, while the
// next paragraph deals with the operators' passwords on a server.
const QString kL16Offer = QStringLiteral(
    "Finché resta in uso la password iniziale, a ogni accesso il programma lo ricorda e propone "
    "di cambiarla: rispondendo Sì si apre la finestra Cambia password, dove si sceglie una "
    "password personale. Dopo il cambio la proposta non compare più.");

const QString kL16Server = QStringLiteral(
    "Se l'archivio è su un server PostgreSQL, ogni operatore ha un nome e una password propri, "
    "assegnati dall'amministratore: la finestra di accesso chiede il nome dell'operatore "
    "(Alt+O) e la password, e il server stabilisce che cosa ciascuno può fare. Il pulsante "
    "Cambia password cambia sul server la password dell'operatore: servono il nome, la vecchia "
    "password e due volte la nuova. I pulsanti delle operazioni che l'operatore non è "
    "autorizzato a eseguire restano visibili ma disattivati, e il loro suggerimento spiega "
    "perché; la finestra Informazioni mostra quale operatore è collegato.");

const QString kL17 = QStringLiteral(
    "Valutiva può essere utilizzato anche su chiavetta USB. È sufficiente copiare la cartella "
    "del programma sulla chiavetta e fare doppio clic sull'icona dell'applicazione che vi si "
    "trova per avviarlo direttamente da lì. Copiare la cartella su un dispositivo esterno è "
    "inoltre il modo più rapido per effettuare il backup di tutti gli archivi.");

// The word "quindi" draws a conclusion from everything above, so this paragraph has to stay the
// last one of the launcher's topic; new launcher paragraphs go before it.
const QString kL18 = QStringLiteral(
    "Valutiva è quindi lo strumento ideale per le aziende che vogliono scoprire quali "
    "prodotti, servizi e dipendenti debbano migliorare, per offrire alla propria clientela un "
    "servizio sempre più apprezzato. Il programma è semplice e intuitivo e non richiede lunghi "
    "tempi di apprendimento: bastano pochi minuti per imparare a usarlo.");

// The order of this list is the order on screen, whatever the order of the constants. The list
// feeds both the register's topic and the launcher's, so a paragraph added here shows up in both,
// and one that makes sense only inside the register window would look out of place in the
// launcher.
QStringList registerParagraphs() {
    return {kR1, kR2, kR3, kR4, kR5, kR6, kR7, kR8, kR9, kR10};
}

// Goes whole into the maintenance topic only. The launcher takes just the first paragraph, so that
// one has to stand on its own as a summary and say how the window is opened.
QStringList maintenanceParagraphs() {
    return {kM1, kM2, kM3, kM4, kM5, kM6};
}

// Shared with the launcher in the same way as the register's list. The paragraphs build on each
// other: the comparison uses the NPS and the themes use promoters and detractors, terms that the
// fifth paragraph defines.
QStringList indicesParagraphs() {
    return {kG1, kG2, kG3, kG4, kG5, kG6, kG7};
}

}  // namespace

// Puts a blank line between paragraphs and none before the first or after the last: three
// paragraphs get two separators, one paragraph comes back unchanged, and an empty list gives an
// empty string. The title is not part of the result, so whoever shows the text has to show the
// title separately. The line ends are carriage return plus line feed on every platform, which
// matters to code that splits or compares the text.
QString HelpTopic::text() const {
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

namespace HelpTopics {

// Adds up to 25 paragraphs: the opening one, 10 of the register, 7 of the indices and 7 closing
// ones. The opening one names the two apps, so their groups follow in that order; the maintenance
// summary comes after them, before the network and password paragraphs. The local list is a new
// one at each call, so appending to it does not alter the shared groups.
HelpTopic launcher() {
    QStringList paragraphs{kL1};
    paragraphs += registerParagraphs();
    paragraphs += indicesParagraphs();
    paragraphs += {kM1, kL15, kL16, kL16Offer, kL16Server, kL17, kL18};
    return {QStringLiteral("Uno sguardo a Valutiva"), paragraphs};
}

// The braces fill the topic by position, title first and paragraphs second; the other functions
// below rely on the same order.
HelpTopic surveyRegister() {
    return {QStringLiteral("App Registro Sondaggi"), registerParagraphs()};
}

// The inner braces make the list: the opening, the paragraph on the icon and the saving step, in
// the order in which the user meets them. The register's topic has its own short paragraph on the
// same button, so a change to what the button does concerns both.
HelpTopic todaysSurveys() {
    return {QStringLiteral("Riepilogo sondaggi di oggi"), {kT1, kT2, kSaveFile}};
}

HelpTopic archiveExport() {
    return {QStringLiteral("Esportazione registro sondaggi in Excel"), {kE1, kE2, kSaveFile}};
}

HelpTopic fileExports() {
    return {QStringLiteral("Esportazioni in Excel (.xlsx) e in CSV"),
            {QStringLiteral(
                 "Ogni elenco di schede si può esportare in un file per altri programmi con i "
                 "pulsanti Esporta in Excel (.xlsx) ed Esporta in CSV: l'esportazione "
                 "dell'archivio e il riepilogo dei sondaggi di oggi (accanto all'icona di "
                 "Excel, che continua a scrivere il proprio file), le schede trovate con la "
                 "funzione Trova, l'elenco dei clienti da ricontattare e i riepiloghi degli "
                 "indici di gradimento. Si esportano soltanto le schede in elenco."),
             QStringLiteral(
                 "Il pulsante apre la finestra di salvataggio, che propone un nome e la cartella "
                 "del programma. Se il file scelto esiste già, la finestra chiede conferma prima "
                 "di sostituirlo. Il file viene scritto con un nome provvisorio e prende il nome "
                 "scelto solo quando è completo: se l'esportazione non riesce o viene annullata, "
                 "un file già esistente resta com'era. Un'esportazione che dura più di mezzo "
                 "secondo mostra il numero di schede scritte e il pulsante Annulla."),
             QStringLiteral(
                 "Il file Excel (.xlsx) è pensato per i fogli di calcolo: le date sono vere date, "
                 "i voti sono numeri che si possono sommare e ordinare, ogni altro valore resta "
                 "esattamente com'è in archivio. La prima riga è bloccata e porta i filtri. Il "
                 "riepilogo di un indice di gradimento aggiunge un secondo foglio con le cifre: "
                 "numero di schede, media, segmenti, NPS con il suo margine, confronto con i "
                 "periodi precedenti, temi, distribuzione dei voti, andamento e classifica."),
             QStringLiteral(
                 "Il file CSV è pensato per altri programmi, non per i fogli di calcolo: è in "
                 "UTF-8, con il punto e virgola come separatore e una riga di intestazione. Un "
                 "foglio di calcolo che apre un file CSV reinterpreta i valori (per esempio i "
                 "numeri di telefono perdono gli zeri iniziali): per lavorare sui dati in un "
                 "foglio di calcolo si usi il file Excel (.xlsx). Un valore che comincia con =, "
                 "+, - o @ (anche un numero di telefono come +39 333 1234567) è scritto nel file "
                 "CSV preceduto da un apostrofo, perché un foglio di calcolo non lo esegua "
                 "come una formula; il file Excel scrive ogni valore come testo e lo lascia "
                 "com'è."),
             QStringLiteral(
                 "Le stesse esportazioni si ottengono dalla riga di comando con valutiva-archive "
                 "export ARCHIVIO FILE, dove il file termina con .xlsx o .csv: senza altri "
                 "argomenti si esportano tutte le schede con una data di sondaggio; con argomenti "
                 "come Cliente=rossi si esportano le schede che la funzione Trova elencherebbe "
                 "con quei filtri. Il programma scrive il numero di schede esportate. Con "
                 "l'opzione --exact il file CSV riporta ogni valore esattamente com'è, senza "
                 "l'apostrofo davanti a quelli che sembrano formule: per i programmi che leggono "
                 "i dati, mai per un foglio di calcolo.")}};
}

// Has the same paragraphs as the middle part of the launcher's topic, so the text has to make
// sense both as a whole and following the register's.
HelpTopic indices() {
    return {QStringLiteral("App Indici Gradimento"), indicesParagraphs()};
}

HelpTopic maintenance() {
    return {QStringLiteral("Manutenzione archivio"), maintenanceParagraphs()};
}

// The four paragraphs follow the steps of an import: choosing and reading the file, matching
// columns, the preview, and the import itself. The checks listed for the preview are said to be
// those of saving a card in the register, so a change to those limits, such as votes from 0 to 10,
// has to reach this text as well as the register's.
HelpTopic cardImport() {
    return {
        QStringLiteral("Importazione di schede da CSV e da Excel"),
        {QStringLiteral(
             "Il pulsante Importa schede… della Manutenzione archivio aggiunge all'archivio le "
             "schede di un file CSV o di una cartella di lavoro di Excel (.xlsx): per esempio "
             "i sondaggi tenuti prima in un foglio di calcolo, o l'esportazione di un'altra "
             "installazione di Valutiva. Si indica il file (Sfoglia...) e, per una cartella di "
             "lavoro, il foglio (vuoto: il primo), poi si preme Leggi."),
         QStringLiteral(
             "Le colonne delle esportazioni di Valutiva sono riconosciute da sole. Per ogni altro "
             "file il programma propone la colonna di ogni campo della scheda dalle intestazioni "
             "(Data, Ora, Cliente, Prodotto, Voto, E-mail...), e ogni scelta si può cambiare "
             "dall'elenco del campo; un campo senza colonna resta vuoto. I campi segnati con * "
             "sono necessari, come nel salvataggio del Registro Sondaggi."),
         QStringLiteral(
             "Anteprima legge tutto il file senza scrivere nulla: ogni riga diventa una scheda "
             "con le stesse regole del salvataggio nel Registro Sondaggi (data del sondaggio "
             "gg/mm/aaaa che esista, ora hh:mm, voti da 0 a 10, testi non più lunghi del campo). "
             "Le righe rifiutate sono elencate con il numero di riga del file, la colonna e il "
             "motivo; sono contate anche le schede già presenti in archivio (uguali in tutto, o "
             "con la stessa data, ora, cliente e prodotto), che non sono importate a meno di "
             "scegliere Importa anche le schede già presenti."),
         QStringLiteral(
             "Importa, dopo la conferma, fa la copia di sicurezza del giorno e aggiunge tutte le "
             "schede accettate in una volta sola: un'interruzione, un annullamento o un guasto "
             "lasciano l'archivio com'era, mai con una parte delle schede. Il Registro Operazioni "
             "riporta il nome del file e i conteggi.")}};
}

// Starts with what holds in every window, goes on to the register's card and the period fields,
// and ends with screen readers. The calendar of the supply date is also described in the
// register's second paragraph: both say that a key pressed in the field opens it, so a change to
// those keys has to be made in both. The colours of the focus marks are prose too and do not
// follow the style of the windows.
HelpTopic keyboardAndScreenReader() {
    return {
        QStringLiteral("Uso con la tastiera e con un lettore di schermo"),
        {QStringLiteral(
             "Ogni finestra si usa anche senza mouse. Il tasto Tab porta al campo o al pulsante "
             "successivo e Maiusc+Tab al precedente; il campo in uso è circondato da una cornice "
             "gialla e il pulsante in uso da un bordo tratteggiato arancione. I pulsanti con "
             "un'icona e i collegamenti si premono con la barra spaziatrice o con Invio."),
         QStringLiteral(
             "Nella scheda del Registro Sondaggi il tasto Invio passa al campo successivo. Il "
             "giorno, il mese, le ore e i minuti del sondaggio non si scrivono: si scelgono "
             "dall'elenco del campo, che si apre con F4 o con Alt+Freccia giù; le frecce su e "
             "giù portano alla voce voluta e Invio la sceglie, mentre Esc chiude l'elenco senza "
             "cambiare il campo. Canc o Backspace svuotano il campo. Con il tasto Tab i pulsanti "
             "della data corrente, dell'ora corrente e dell'e-mail vengono subito dopo il proprio "
             "campo. La data di fornitura si sceglie nel calendario, che si apre premendo un "
             "tasto nel campo: le frecce cambiano giorno, Pagina su e Pagina giù cambiano mese e "
             "Invio importa il giorno scelto, come il pulsante Importa. Nelle finestre degli "
             "indici di gradimento l'elenco di un campo del periodo si apre allo stesso modo, con "
             "F4 o con Alt+Freccia giù."),
         QStringLiteral(
             "Valutiva si può usare con un lettore di schermo (per esempio Orca). Ogni finestra "
             "si presenta con il proprio titolo; i pulsanti con un'icona si presentano come "
             "pulsanti, con il proprio nome, e il lettore può premerli; ogni campo porta il nome "
             "della propria etichetta, anche dopo che vi si è scelto un valore. Nel calendario "
             "ogni giorno si legge come data completa, con il giorno della settimana, il mese e "
             "l'anno. Dopo un salvataggio il cursore torna nel campo in cui si trovava, o nel "
             "campo del giorno per una scheda nuova. La barra delle "
             "informazioni in fondo al Registro Sondaggi, il numero della scheda e le cifre dei "
             "riepiloghi si leggono come testo, e le immagini che contengono parole si leggono "
             "con quelle parole. Su Linux il lettore di schermo deve essere attivo prima di "
             "avviare Valutiva.")}};
}

}  // namespace HelpTopics
