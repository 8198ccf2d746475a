#pragma once

#include <QCborValue>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace csa {
struct CallReply;
}

// Validation and formatting routines of the shared library.
namespace csa::Consiste {

// The result of a server reply: a data packet (CBOR byte string), an array of them, or null.
// When the reply reports a failure (ok false) it throws csa::Error with the reply's message and code if
// `raise` is true, else returns a null value. `minItems` > 0 demands an array of at least that many data
// packets (a malformed reply throws csa::Error); 0 accepts any result.
QCborValue CheckResultServ(const CallReply& reply, bool raise = true, int minItems = 0);

// True for an empty text or one made only of blanks.
bool EmptyString(const QString& text);

// Shows the text as an error through the prompt service; with `abort` true it then throws csa::Abort to
// end the running operation.
void MensErro(const QString& text, bool abort = true);

// The text left-padded with '0' to `width` characters; a text already `width` or longer is unchanged.
// Ajusta("123", 10) == "0000000123".
QString Ajusta(const QString& text, int width);

// A typed registration number in its stored form (the form of CLIENTE.NRINSJURCLIE):
// - a CPF/CNPJ-like text, made only of digits, blanks, '.', '-' and '/', is stored as its digits alone:
//   "123.456.789-09" -> "12345678909", "12.345.678/0001-95" -> "12345678000195";
// - any other text (a foreign registration with letters) is stored as typed, without surrounding blanks.
// See docs/registration.md.
QString Ajusta_Inscricao(const QString& text);

// Input mask, classic "mask;keep-literals;blank" form, of the registration number of a person type
// (IDTPIJURCLIE, letter case ignored):
// - "F" pessoa física, CPF:    "000.000.000-00;0;_"
// - "J" pessoa jurídica, CNPJ: "00.000.000/0000-00;0;_"
// - any other type (e.g. "E" estrangeiro) or empty: "" (no mask).
// The literals are not kept, so the stored text is the digits that Ajusta_Inscricao gives.
QString PictPess(const QString& personType);

// Week-day name of a date: "Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado";
// "" for an empty date.
QString NomeSemana(QDate date);
QString NomeSemana(const QDateTime& date);

// Hour arithmetic on "hh:nn" texts (hours of one or more digits, two-digit minutes 00-59; an empty or
// blank text reads as 00:00; any other text throws csa::Error). Results have at least two hour digits.
//
// SubtHtoH(a, b): the duration from b to a. When a is earlier than b the clock has passed midnight
// between them and a lies on the next day: SubtHtoH("06:00", "22:00") == "08:00". Equal times give
// "00:00". The result is therefore never negative.
QString SubtHtoH(const QString& later, const QString& earlier);

// AdicionaHtoH(a, b): the sum of two durations; totals of 24 hours or more keep counting:
// AdicionaHtoH("20:00", "05:30") == "25:30", "99:30" + "00:30" == "100:00".
QString AdicionaHtoH(const QString& a, const QString& b);

} // namespace csa::Consiste
