// Expected texts of the error window and the log, byte for byte, in code page
// 1252 (the 8-bit code page of the regional settings of every language here).
#pragma once

#include <span>

namespace qm::test {

struct ExpectedText {
  unsigned id;
  const char* text;
};

inline constexpr ExpectedText kEnglishTexts[] = {
    {32796, "Error"},
    {32797, "%1 inside ERRORSYS, line: %2"},
    {32798, "Arguments: (%1)"},
    {32799, "(DOS Error %1)"},
    {32800, "&Quit"},
    {32801, "&Retry"},
    {32802, "&Ignore"},
    {32803, "&Details"},
    {32804, "Error"},
    {32805, "Warning"},
    {32806, "[%1] = Type: %2 Val: %3"},
    {32807, " Error log file "},
    {32808,
     "            Date: %1\r\n"
     "            Time: %2\r\n"
     "Available Memory: %3\r\n"
     "    Current Area: %4\r\n"},
    {32809, " Compiler Information "},
    {32810,
     "  Winkit Version: %1\r\n"
     "        Compiler: %2\r\n"
     "  C/C++ Compiler: %3\r\n"
     "Windows Platform: %4\r\n"},
    {32811, " Internal Error Handling Information "},
    {32812,
     "  Subsystem Call: %1\r\n"
     "     System Code: %2\r\n"
     "  Default Status: %3\r\n"
     "     Description: %4\r\n"
     "       Operation: %5\r\n"
     "       Arguments: %6\r\n"
     "   Involved File: %7\r\n"
     "  Dos Error Code: %8\r\n"
     "\r\n"
     "Trace Through:\r\n"},
    {32813, " Detailed Work Area Items "},
    {32814,
     "   Work Area No.: %1\r\n"
     "   Alias Alias  : %2\r\n"
     "  Current Recno : %3\r\n"
     "  Current Filter: %4\r\n"
     "   Relation Exp.: %5\r\n"
     "     Index Order: %6\r\n"
     "      Active Key: %7\r\n"},
};

inline constexpr ExpectedText kSpanishTexts[] = {
    {32796, "Error"},
    {32797,
     "%1 en m\xF3"
     "dulo ERRORSYS, l\xEDnea: %2"},
    {32798, "Argumentos: (%1)"},
    {32799, "(DOS Error %1)"},
    {32800, "&Salir"},
    {32801, "&Reintentar"},
    {32802, "&Ignorar"},
    {32803, "&Detalles"},
    {32804, "Error"},
    {32805, "Warning"},
    {32806, "[%1] = Tipo: %2 Valor: %3"},
    {32807, " Registro de errores "},
    {32808,
     "           Fecha: %1\r\n"
     "            Hora: %2\r\n"
     "   Memoria libre: %3\r\n"
     "     Area actual: %4\r\n"},
    {32809, " Informaci\xF3n del compilador "},
    {32810,
     "  Versi\xF3n Winkit: %1\r\n"
     "      Compilador: %2\r\n"
     "Compilador C/C++: %3\r\n"
     "      Plataforma: %4\r\n"},
    {32811, " Informaci\xF3n detallada del error "},
    {32812,
     "      Subsistema: %1\r\n"
     " C\xF3"
     "digo de error: %2\r\n"
     "          Estado: %3\r\n"
     "     Descripci\xF3n: %4\r\n"
     "       Operaci\xF3n: %5\r\n"
     "      Argumentos: %6\r\n"
     "         Fichero: %7\r\n"
     " C\xF3"
     "digo error SO: %8\r\n"
     "\r\n"
     "Pila de llamadas:\r\n"},
    {32813, " Informaci\xF3n detallada de \xE1reas de trabajo "},
    {32814,
     "            Area: %1\r\n"
     "           Alias: %2\r\n"
     "        Registro: %3\r\n"
     "          Filtro: %4\r\n"
     "        Relaci\xF3n: %5\r\n"
     "Orden del \xEDndice: %6\r\n"
     "    Clave activa: %7\r\n"},
};

inline constexpr ExpectedText kCatalanTexts[] = {
    {32796, "Error"},
    {32797,
     "%1 al m\xF2"
     "dul ERRORSYS, l\xEDnia: %2"},
    {32798, "Arguments: (%1)"},
    {32799, "(Error DOS %1)"},
    {32800, "&Sortir"},
    {32801, "&Reintentar"},
    {32802, "&Ignorar"},
    {32803, "&Detalls"},
    {32804, "Error"},
    {32805, "Av\xEDs"},
    {32806, "[%1] = Tipus: %2 Valor: %3"},
    {32807, " Registre d'errors "},
    {32808,
     "            Data: %1\r\n"
     "            Hora: %2\r\n"
     "  Mem\xF2ria lliure: %3\r\n"
     "     \xC0rea actual: %4\r\n"},
    {32809, " Informaci\xF3 del compilador "},
    {32810,
     "   Versi\xF3 Winkit: %1\r\n"
     "      Compilador: %2\r\n"
     "Compilador C/C++: %3\r\n"
     "      Plataforma: %4\r\n"},
    {32811, " Informaci\xF3 detallada de l'error "},
    {32812,
     "      Subsistema: %1\r\n"
     "    Codi d'error: %2\r\n"
     "           Estat: %3\r\n"
     "      Descripci\xF3: %4\r\n"
     "        Operaci\xF3: %5\r\n"
     "       Arguments: %6\r\n"
     "          Fitxer: %7\r\n"
     " Codi d'error SO: %8\r\n"
     "\r\n"
     "Pila de crides:\r\n"},
    {32813, " Informaci\xF3 detallada de les \xE0rees de treball "},
    {32814,
     "            \xC0rea: %1\r\n"
     "           \xC0lies: %2\r\n"
     "        Registre: %3\r\n"
     "          Filtre: %4\r\n"
     "         Relaci\xF3: %5\r\n"
     "Ordre de l'\xEDndex: %6\r\n"
     "     Clau activa: %7\r\n"},
};

inline constexpr ExpectedText kGermanTexts[] = {
    {32796, "Fehler"},
    {32797, "%1 im Modul ERRORSYS, Zeile: %2"},
    {32798, "Argumente: (%1)"},
    {32799, "(DOS-Fehler %1)"},
    {32800, "&Beenden"},
    {32801, "&Wiederholen"},
    {32802, "&Ignorieren"},
    {32803, "&Details"},
    {32804, "Fehler"},
    {32805, "Warnung"},
    {32806, "[%1] = Typ: %2 Wert: %3"},
    {32807, " Fehlerprotokoll "},
    {32808,
     "           Datum: %1\r\n"
     "         Uhrzeit: %2\r\n"
     " Freier Speicher: %3\r\n"
     " Aktiver Bereich: %4\r\n"},
    {32809, " Compiler-Informationen "},
    {32810,
     "  Winkit-Version: %1\r\n"
     "        Compiler: %2\r\n"
     "  C/C++-Compiler: %3\r\n"
     "       Plattform: %4\r\n"},
    {32811, " Informationen zur Fehlerbehandlung "},
    {32812,
     "       Subsystem: %1\r\n"
     "      Systemcode: %2\r\n"
     "Standard erlaubt: %3\r\n"
     "    Beschreibung: %4\r\n"
     "       Operation: %5\r\n"
     "       Argumente: %6\r\n"
     "Betroffene Datei: %7\r\n"
     "  DOS-Fehlercode: %8\r\n"
     "\r\n"
     "Aufrufkette:\r\n"},
    {32813, " Details der Arbeitsbereiche "},
    {32814,
     "  Arbeitsbereich: %1\r\n"
     "           Alias: %2\r\n"
     "      Satznummer: %3\r\n"
     "          Filter: %4\r\n"
     "        Relation: %5\r\n"
     "     Indexnummer: %6\r\n"
     "  Indexschl\xFCssel: %7\r\n"},
};

inline constexpr ExpectedText kFrenchTexts[] = {
    {32796, "Erreur"},
    {32797, "%1 dans le module ERRORSYS, ligne\xA0: %2"},
    {32798, "Arguments\xA0: (%1)"},
    {32799, "(Erreur DOS %1)"},
    {32800, "&Quitter"},
    {32801,
     "&R\xE9"
     "essayer"},
    {32802, "&Ignorer"},
    {32803, "&Details"},
    {32804, "Erreur"},
    {32805, "Avertissement"},
    {32806, "[%1] = Type\xA0: %2 Valeur\xA0: %3"},
    {32807, " Journal des erreurs "},
    {32808,
     "            Date: %1\r\n"
     "           Heure: %2\r\n"
     "   M\xE9moire libre: %3\r\n"
     "   Zone courante: %4\r\n"},
    {32809, " Informations sur le compilateur "},
    {32810,
     "  Version Winkit: %1\r\n"
     "     Compilateur: %2\r\n"
     "   Compil. C/C++: %3\r\n"
     "      Plateforme: %4\r\n"},
    {32811,
     " Informations d\xE9taill\xE9"
     "es sur l'erreur "},
    {32812,
     "    Sous-syst\xE8me: %1\r\n"
     "    Code syst\xE8me: %2\r\n"
     " \xC9tat par d\xE9"
     "faut: %3\r\n"
     "     Description: %4\r\n"
     "       Op\xE9ration: %5\r\n"
     "       Arguments: %6\r\n"
     "Fichier concern\xE9: %7\r\n"
     " Code erreur DOS: %8\r\n"
     "\r\n"
     "Pile d'appels:\r\n"},
    {32813, " D\xE9tail des zones de travail "},
    {32814,
     " Zone de travail: %1\r\n"
     "           Alias: %2\r\n"
     "  Enregistrement: %3\r\n"
     "          Filtre: %4\r\n"
     "        Relation: %5\r\n"
     "   Ordre d'index: %6\r\n"
     "      Cl\xE9 active: %7\r\n"},
};

inline constexpr ExpectedText kItalianTexts[] = {
    {32796, "Errore"},
    {32797, "%1 nel modulo ERRORSYS, riga: %2"},
    {32798, "Argomenti: (%1)"},
    {32799, "(Errore DOS %1)"},
    {32800, "&Abbandona"},
    {32801, "&Riprova"},
    {32802, "&Ignora"},
    {32803, "&Dettagli"},
    {32804, "Errore"},
    {32805, "Avviso"},
    {32806, "[%1] = Tipo: %2 Valore: %3"},
    {32807, " Registro degli errori "},
    {32808,
     "            Data: %1\r\n"
     "             Ora: %2\r\n"
     "  Memoria libera: %3\r\n"
     "   Area corrente: %4\r\n"},
    {32809, " Informazioni sul compilatore "},
    {32810,
     " Versione Winkit: %1\r\n"
     "     Compilatore: %2\r\n"
     "   Compil. C/C++: %3\r\n"
     "     Piattaforma: %4\r\n"},
    {32811, " Informazioni dettagliate sull'errore "},
    {32812,
     "    Sottosistema: %1\r\n"
     "  Codice sistema: %2\r\n"
     "     Predefinito: %3\r\n"
     "     Descrizione: %4\r\n"
     "      Operazione: %5\r\n"
     "       Argomenti: %6\r\n"
     "  File coinvolto: %7\r\n"
     "Codice errore SO: %8\r\n"
     "\r\n"
     "Pila delle chiamate:\r\n"},
    {32813, " Dettagli delle aree di lavoro "},
    {32814,
     "  Area di lavoro: %1\r\n"
     "           Alias: %2\r\n"
     " Record corrente: %3\r\n"
     "          Filtro: %4\r\n"
     "       Relazione: %5\r\n"
     "   Ordine indice: %6\r\n"
     "   Chiave attiva: %7\r\n"},
};

inline constexpr ExpectedText kPortugueseTexts[] = {
    {32796, "Erro"},
    {32797,
     "%1 no m\xF3"
     "dulo ERRORSYS, linha: %2"},
    {32798, "Argumentos: (%1)"},
    {32799, "(Erro DOS %1)"},
    {32800, "&Terminar"},
    {32801, "&Repetir"},
    {32802, "&Ignorar"},
    {32803, "&Detalhes"},
    {32804, "Erro"},
    {32805, "Aviso"},
    {32806, "[%1] = Tipo: %2 Valor: %3"},
    {32807, " Registo de erros "},
    {32808,
     "            Data: %1\r\n"
     "            Hora: %2\r\n"
     "   Mem\xF3ria livre: %3\r\n"
     "      \xC1rea atual: %4\r\n"},
    {32809, " Informa\xE7\xE3o do compilador "},
    {32810,
     "   Vers\xE3o Winkit: %1\r\n"
     "      Compilador: %2\r\n"
     "Compilador C/C++: %3\r\n"
     "      Plataforma: %4\r\n"},
    {32811, " Informa\xE7\xE3o detalhada do erro "},
    {32812,
     "      Subsistema: %1\r\n"
     "  C\xF3"
     "digo de erro: %2\r\n"
     "          Estado: %3\r\n"
     "       Descri\xE7\xE3o: %4\r\n"
     "        Opera\xE7\xE3o: %5\r\n"
     "      Argumentos: %6\r\n"
     "        Ficheiro: %7\r\n"
     "  C\xF3"
     "digo erro SO: %8\r\n"
     "\r\n"
     "Pilha de chamadas:\r\n"},
    {32813, " Informa\xE7\xE3o detalhada das \xE1reas de trabalho "},
    {32814,
     "            \xC1rea: %1\r\n"
     "           Alias: %2\r\n"
     "         Registo: %3\r\n"
     "          Filtro: %4\r\n"
     "         Rela\xE7\xE3o: %5\r\n"
     " Ordem do \xEDndice: %6\r\n"
     "     Chave ativa: %7\r\n"},
};

inline constexpr ExpectedText kBasqueTexts[] = {
    {32796, "Errakuntza"},
    {32797, "%1 ERRORSYS moduluan, lerroa: %2"},
    {32798, "Argumentuak: (%1)"},
    {32799, "(DOS errorea %1)"},
    {32800, "&Irten"},
    {32801, "&Saiatu"},
    {32802, "&Utzi"},
    {32803, "&Detaileak"},
    {32804, "Errorea"},
    {32805, "Abisua"},
    {32806, "[%1] = Mota: %2 Balioa: %3"},
    {32807, " Erroreen erregistroa "},
    {32808,
     "            Data: %1\r\n"
     "           Ordua: %2\r\n"
     "  Memoria librea: %3\r\n"
     "      Uneko area: %4\r\n"},
    {32809, " Konpilatzaileari buruzko informazioa "},
    {32810,
     " Winkit bertsioa: %1\r\n"
     "  Konpilatzailea: %2\r\n"
     "   C/C++ konpil.: %3\r\n"
     "      Plataforma: %4\r\n"},
    {32811, " Erroreari buruzko informazio xehatua "},
    {32812,
     "     Azpisistema: %1\r\n"
     "   Sistema-kodea: %2\r\n"
     "     Lehenespena: %3\r\n"
     "    Deskribapena: %4\r\n"
     "       Eragiketa: %5\r\n"
     "     Argumentuak: %6\r\n"
     "      Fitxategia: %7\r\n"
     " SE errore-kodea: %8\r\n"
     "\r\n"
     "Dei-pila:\r\n"},
    {32813, " Lan-areei buruzko informazio xehatua "},
    {32814,
     "        Lan-area: %1\r\n"
     "          Aliasa: %2\r\n"
     "  Erregistro zk.: %3\r\n"
     "       Iragazkia: %4\r\n"
     "        Erlazioa: %5\r\n"
     "   Indize-ordena: %6\r\n"
     "    Gako aktiboa: %7\r\n"},
};

inline constexpr ExpectedText kGalicianTexts[] = {
    {32796, "Erro"},
    {32797,
     "%1 no m\xF3"
     "dulo ERRORSYS, li\xF1"
     "a: %2"},
    {32798, "Argumentos: (%1)"},
    {32799, "(Erro DOS %1)"},
    {32800, "&Sair"},
    {32801, "&Reintentar"},
    {32802, "&Ignorar"},
    {32803, "&Detalles"},
    {32804, "Erro"},
    {32805, "Aviso"},
    {32806, "[%1] = Tipo: %2 Valor: %3"},
    {32807, " Rexistro de erros "},
    {32808,
     "            Data: %1\r\n"
     "            Hora: %2\r\n"
     "   Memoria libre: %3\r\n"
     "     \xC1rea actual: %4\r\n"},
    {32809, " Informaci\xF3n do compilador "},
    {32810,
     "  Versi\xF3n Winkit: %1\r\n"
     "      Compilador: %2\r\n"
     "Compilador C/C++: %3\r\n"
     "      Plataforma: %4\r\n"},
    {32811, " Informaci\xF3n detallada do erro "},
    {32812,
     "      Subsistema: %1\r\n"
     "  C\xF3"
     "digo de erro: %2\r\n"
     "          Estado: %3\r\n"
     "      Descrici\xF3n: %4\r\n"
     "       Operaci\xF3n: %5\r\n"
     "      Argumentos: %6\r\n"
     "        Ficheiro: %7\r\n"
     "  C\xF3"
     "digo erro SO: %8\r\n"
     "\r\n"
     "Pila de chamadas:\r\n"},
    {32813, " Informaci\xF3n detallada das \xE1reas de traballo "},
    {32814,
     "            \xC1rea: %1\r\n"
     "           Alias: %2\r\n"
     "        Rexistro: %3\r\n"
     "          Filtro: %4\r\n"
     "        Relaci\xF3n: %5\r\n"
     "  Orde do \xEDndice: %6\r\n"
     "    Clave activa: %7\r\n"},
};

inline constexpr unsigned kFirstId = 32796;
inline constexpr unsigned kLastId = 32814;

// Every text of each language's own table, by primary language number.
struct LanguageTexts {
  unsigned language;
  std::span<const ExpectedText> texts;
};

inline constexpr LanguageTexts kLanguageTexts[] = {
    {3, kCatalanTexts},     {7, kGermanTexts},  {9, kEnglishTexts},
    {10, kSpanishTexts},    {12, kFrenchTexts}, {16, kItalianTexts},
    {22, kPortugueseTexts}, {45, kBasqueTexts}, {86, kGalicianTexts},
};

// Language `language`'s own texts; English's for a language without a table.
inline std::span<const ExpectedText> TextsOf(unsigned language) {
  for (const LanguageTexts& own : kLanguageTexts) {
    if (own.language == language) return own.texts;
  }
  return kEnglishTexts;
}

// Text `id` of TextsOf(language); nullptr when it has none.
inline const char* TextOf(unsigned language, unsigned id) {
  for (const ExpectedText& t : TextsOf(language)) {
    if (t.id == id) return t.text;
  }
  return nullptr;
}

}  // namespace qm::test
