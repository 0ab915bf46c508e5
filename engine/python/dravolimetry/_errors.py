"""The exceptions of dravolimetry."""

from . import _core

# The keyword of analyse() that holds each value of a record (position 1..19).
_ARGUMENTS = (("point_group",) + ("lattice",) + ("kind",) + ("cell",) * 6 + ("ranges",) * 6
              + ("nmax",) + ("omega",) * 2 + ("tolerance",))


class InputError(ValueError):
    """A record that fails a check, as the program refuses it.

    number:   the error number of the report (3 lattice, 4 point group and lattice, 5 point
              group and cell, 6 point group, 7 a cell or limits that mean nothing, 8 a value
              beyond what a run can handle, 9 a value that is not of its type)
    message:  one line saying why (also str(error))
    position: the value at fault, 1..19 in the order of a record; 0 when it is no one value's
    field:    its name in a record ("A", "IDXMIN(2)"); "" when none
    value:    its text; "" when none
    argument: the keyword of analyse() that holds it ("cell", "ranges"); None when none
    """

    def __init__(self, number, message, position=0, field="", value="", argument=None):
        super().__init__(message)
        self.number = number
        self.message = message
        self.position = position
        self.field = field
        self.value = value
        if argument is None and 1 <= position <= len(_ARGUMENTS):
            argument = _ARGUMENTS[position - 1]
        self.argument = argument

    def __reduce__(self):  # pickled whole, for a pool of processes
        return type(self), (self.number, self.message, self.position, self.field, self.value,
                            self.argument)

    @classmethod
    def of_value(cls, number, position, value, message):
        """The error of value `position` of a record given as `value`."""
        return cls(number, message, position, _core.record_value_name(position), value)


class ExplorationError(RuntimeError):
    """An error that ended the exploration of a record: 2 (a search outgrew its tables) or 8
    (a value of the exploration too large for the fields of LAMBDA.OUT).

    number, message: as in the report; result: what was found up to there (a Result, whose
    to_dict() carries the error as OUTPUT.json does); capacity: for error 2, the least search
    capacity (analyse(..., capacity=)) that passes the limit met, None otherwise.
    """

    def __init__(self, number, message, result, capacity=None):
        super().__init__(message)
        self.number = number
        self.message = message
        self.result = result
        self.capacity = capacity

    def __reduce__(self):
        return type(self), (self.number, self.message, self.result, self.capacity)

    @classmethod
    def of_error(cls, error, result):
        """The error (number, message, position, field, value) of the engine."""
        number, message, _, field, value = error
        if field != "capacity":
            return cls(number, message, result)
        # The engine names the program's option; here it is the keyword.
        message = message.replace(f"--capacity {value}", f"capacity={value}")
        return cls(number, message, result, int(value))


class CifError(ValueError):
    """A CIF that gives no record: path, and message naming the missing or wrong value (with
    the line where the parser stopped for a syntax error). str(error) is "path: message"."""

    def __init__(self, path, message):
        super().__init__(f"{path}: {message}")
        self.path = path
        self.message = message

    def __reduce__(self):
        return type(self), (self.path, self.message)
