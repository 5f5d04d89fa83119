// Expected texts of the error window and the log, byte for byte. Spanish in
// code page 1252 (the 8-bit code page of Spanish regional settings).
#pragma once

namespace qm::test {

struct ExpectedText {
  unsigned id;
  // Spaces and line ends count as part of the text, and %1, %2 and so on mark the places for
  // values.
  const char* text;
};

// Labels in the log blocks are padded to sixteen characters before the colon, for example twelve
// spaces and "Date", so a changed label needs new padding.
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

// A hex escape takes in as many hex digits as follow it, so "\xF3" has to end its literal before
// the d of "dulo"; before an n no split is needed. An accented letter is one byte here, and the
// sixteen-character padding relies on that. Ids 32796, 32799, 32804 and 32805 have the same text
// as in English, so they cannot show which table was read.
inline constexpr ExpectedText kSpanishTexts[] = {
    {32796, "Error"},
    {32797, "%1 en m\xF3" "dulo ERRORSYS, l\xEDnea: %2"},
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
     " C\xF3" "digo de error: %2\r\n"
     "          Estado: %3\r\n"
     "     Descripci\xF3n: %4\r\n"
     "       Operaci\xF3n: %5\r\n"
     "      Argumentos: %6\r\n"
     "         Fichero: %7\r\n"
     " C\xF3" "digo error SO: %8\r\n"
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

// Title and buttons (32796, 32800 to 32803) of the nine languages, code page 1252.
struct Captions {
  // In locale_test.cpp 9 stands for English, which matches the row with "&Quit" below.
  unsigned language;
  const char* title;
  // In a Windows button caption the ampersand makes the next letter the access key. The four
  // captions of a row use four different letters, so no two buttons share a key.
  const char* quit;
  const char* retry;
  const char* ignore;
  const char* details;
};

// Rows 9 and 10 repeat the captions of kEnglishTexts and kSpanishTexts, so a change there has to
// be made here too.
inline constexpr Captions kCaptions[] = {
    {3, "Error", "&Sortir", "&Reintentar", "&Ignorar", "&Detalls"},
    {7, "Fehler", "&Beenden", "&Wiederholen", "&Ignorieren", "&Details"},
    {9, "Error", "&Quit", "&Retry", "&Ignore", "&Details"},
    {10, "Error", "&Salir", "&Reintentar", "&Ignorar", "&Detalles"},
    {12, "Erreur", "&Quitter", "&R\xE9" "essayer", "&Ignorer", "&Details"},
    {16, "Errore", "&Abbandona", "&Riprova", "&Ignora", "&Dettagli"},
    {22, "Erro", "&Terminar", "&Repetir", "&Ignorar", "&Detalhes"},
    {45, "Errakuntza", "&Irten", "&Saiatu", "&Utzi", "&Detaileak"},
    {86, "Erro", "&Sair", "&Reintentar", "&Ignorar", "&Detalles"},
};

// Both ends belong to the range: 32814 - 32796 + 1 gives 19 ids, the number of rows in the English
// and in the Spanish table.
inline constexpr unsigned kFirstId = 32796;
inline constexpr unsigned kLastId = 32814;

}  // namespace qm::test
