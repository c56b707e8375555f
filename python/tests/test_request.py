# SPDX-License-Identifier: GPL-3.0-or-later
# The window's property request: the texts of its boxes, and its error
# messages (the window's error box shows them with a period added).
import pytest

import aqualis

START = aqualis.Boxes("    4.0338E-002", "    4.8000E+002", "    8.0000E+001", "    3.0256E+003",
                      "    3.3483E+003", "    6.6585E+000", "    1.3677E+003", "    1.4096E+000")


def test_the_start_values_give_the_windows_texts():
    assert aqualis.request("1", "80.0", "480.0", "0", "0", "0") == START
    comma = aqualis.request("1", "80,0", "480,0", "0", "0", "0", separator=",")
    assert comma.Ev == "    4,0338E-002" and comma.Ep == "    8,0000E+001"
    # The window limits pressure and temperature from above.
    assert aqualis.request("1", "250", "480", "0", "0", "0").Ep == "    1.9000E+002"
    assert aqualis.request("1", "80", "1500", "0", "0", "0").ET == "    1.3000E+003"


@pytest.mark.parametrize("boxes, separator, message", [
    (("1", "80.0", "480.0", "abc", "0", "0"), ".", "'abc' is not a valid floating point value"),
    (("1", "", "480.0", "0", "0", "0"), ".", "'' is not a valid floating point value"),
    (("2 ", "80.0", "480.0", "0", "0", "0"), ".", "'2 ' is not a valid integer value"),
    (("1", "80.0", "1E400", "0", "0", "0"), ".", "Floating point overflow"),
    (("1", "0", "480.0", "0", "0", "0"), ".", "PRESSAO FORA DA FAIXA ADMITIDA (0.006109 A 190 BAR)"),
    (("5", "80.0", "480.0", "0", "0", "0"), ".", "OPCAO INVALIDA (USE 1, 2, 3 OU 4)"),
    (("4", "80.0", "480.0", "0", "0", "2"), ".", "TITULO FORA DA FAIXA DE 0 A 1"),
    (("3", "190", "0", "0", "9.8", "0"), ".", "SISTEMA INFORMA: NUMERO MAXIMO DE ITERACOES EXCEDIDO"),
    (("2", "10", "0", "7000", "0", "0"), ".", "TEMPERATURA FORA DA FAIXA ADMITIDA (ATE 1300 C)"),
    (("1", "80", "-200", "0", "0", "0"), ".", "SOLUCAO NAO ENCONTRADA PARA OS DADOS INFORMADOS"),
    (("1", "80.0", "480.0", "0", "0", "0"), ",", "'80.0' is not a valid floating point value"),
])
@pytest.mark.filterwarnings("ignore::aqualis.SolverWarning")
def test_each_error_case_of_the_window(boxes, separator, message):
    with pytest.raises(aqualis.Error) as refused:
        aqualis.request(*boxes, separator=separator)
    assert refused.value.message == message


def test_the_separator_is_one_character():
    with pytest.raises(ValueError):
        aqualis.request("1", "80", "480", "0", "0", "0", separator="..")
