/*
 * Holds one fixed table of word-set and trigger labels per recognition language and hands out one
 * language's lists or its name. A private lookup sends any out-of-range language number to the
 * English row, so DefaultWordSetLabels always has words to return. The name function checks the
 * range itself and returns an empty string for unknown numbers.
 */
#include "desk/model/word_set_labels.h"

namespace model {
namespace {

// One language row: its display name, the three word sets in order, and the trigger list, which
// holds a single word in every row.
struct LanguageWords {
    const char* name;
    std::vector<std::string> set1, set2, set3, trigger;
};

// The translations are our own choice of the usual words for each language
// (Japanese in Latin letters, which the module's labels can show).
const LanguageWords& Words(int language) {
    // The position of a row is its language number: 0 is English and 5 is French.
    static const LanguageWords kWords[kRecognitionLanguages] = {
        {"English",
         {"Action", "Move", "Turn", "Run", "Look", "Attack", "Stop", "Hello"},
         {"Left", "Right", "Up", "Down", "Forward", "Backward"},
         {"Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten"},
         {"Robot"}},
        {"Italian",
         {"Azione", "Muovi", "Gira", "Corri", "Guarda", "Attacca", "Stop", "Ciao"},
         {"Sinistra", "Destra", "Su", "Giu", "Avanti", "Indietro"},
         {"Zero", "Uno", "Due", "Tre", "Quattro", "Cinque", "Sei", "Sette", "Otto", "Nove", "Dieci"},
         {"Robot"}},
        {"Japanese",
         {"Akushon", "Ugoke", "Mawatte", "Hashire", "Miro", "Kougeki", "Tomare", "Konnichiwa"},
         {"Hidari", "Migi", "Ue", "Shita", "Mae", "Ushiro"},
         {"Zero", "Ichi", "Ni", "San", "Yon", "Go", "Roku", "Nana", "Hachi", "Kyuu", "Juu"},
         {"Robotto"}},
        {"German",
         {"Aktion", "Bewegung", "Drehung", "Lauf", "Schau", "Angriff", "Stopp", "Hallo"},
         {"Links", "Rechts", "Auf", "Ab", "Vorwärts", "Rückwärts"},
         {"Null", "Eins", "Zwei", "Drei", "Vier", "Fünf", "Sechs", "Sieben", "Acht", "Neun", "Zehn"},
         {"Roboter"}},
        {"Spanish",
         {"Acción", "Mueve", "Gira", "Corre", "Mira", "Ataca", "Para", "Hola"},
         {"Izquierda", "Derecha", "Arriba", "Abajo", "Adelante", "Atrás"},
         {"Cero", "Uno", "Dos", "Tres", "Cuatro", "Cinco", "Seis", "Siete", "Ocho", "Nueve", "Diez"},
         {"Robot"}},
        {"French",
         {"Action", "Bouge", "Tourne", "Cours", "Regarde", "Attaque", "Stop", "Bonjour"},
         {"Gauche", "Droite", "Haut", "Bas", "Avant", "Arrière"},
         {"Zéro", "Un", "Deux", "Trois", "Quatre", "Cinq", "Six", "Sept", "Huit", "Neuf", "Dix"},
         {"Robot"}},
    };
    // Falls back to row 0, so language 9 or -1 reads the English words.
    return kWords[(language >= 0 && language < kRecognitionLanguages) ? language : 0];
}

}  // namespace

WordSetLabelTables DefaultWordSetLabels(int language) {
    const LanguageWords& w = Words(language);
    return {w.set1, w.set2, w.set3, w.trigger};
}

const char* RecognitionLanguageName(int language) {
    // Checks the range here instead of relying on the fallback in Words, so an unknown number
    // gives an empty name rather than "English".
    return (language >= 0 && language < kRecognitionLanguages) ? Words(language).name : "";
}

}  // namespace model
