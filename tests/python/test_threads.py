"""Threads: the result is the same for any number of exploring threads and when Python threads
analyse at once; the GIL is released while a record is analysed; Ctrl+C stops an analysis."""

import concurrent.futures
import os
import signal
import threading

import pytest

import dravolimetry

TRICLINIC = dict(cell=(7.12, 7.93, 8.31, 95.3, 103.1, 88.7), lattice="P", point_group="-1",
                 nmax=12)
SMALL = dict(TRICLINIC, ranges=((-2, 2), (-2, 2), (-2, 2)))
# Some 900 elements explored, long enough to be met while it runs.
LONG = dict(TRICLINIC, ranges=((-6, 6), (-6, 6), (-6, 6)), nmax=20)


def test_the_threads_of_an_analysis_change_nothing():
    one = dravolimetry.analyse(**SMALL, threads=1)
    assert one.pairs
    for threads in (2, 4):
        many = dravolimetry.analyse(**SMALL, threads=threads)
        assert many.to_dict() == one.to_dict()
        assert many.report() == one.report()


def test_python_threads_analyse_at_once():
    records = [SMALL, dict(SMALL, kind="axes")]
    alone = [dravolimetry.analyse(**r, threads=2).to_dict() for r in records]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        together = list(pool.map(lambda r: dravolimetry.analyse(**r, threads=2).to_dict(),
                                 records * 3))
    assert together == alone * 3


def test_other_python_threads_run_while_a_record_is_analysed():
    # This thread can only see the analysis under way (started and not finished) if the
    # thread analysing does not hold the GIL while the engine works.
    progress = dravolimetry.Progress()
    worker = threading.Thread(target=dravolimetry.analyse, kwargs=dict(LONG, threads=1,
                                                                       progress=progress))
    worker.start()
    while progress.started == 0 and not progress.finished:
        pass
    seen_running = not progress.finished
    worker.join()
    assert seen_running
    assert progress.finished and progress.started == progress.total > 1


def test_ctrl_c_stops_an_analysis():
    progress = dravolimetry.Progress()

    def interrupt_once_started():
        while progress.started == 0 and not progress.finished:
            pass
        os.kill(os.getpid(), signal.SIGINT)

    interrupter = threading.Thread(target=interrupt_once_started)
    interrupter.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            dravolimetry.analyse(**LONG, threads=1, progress=progress)
    finally:
        interrupter.join()
    # The analysis had ended when the exception came, before its last element.
    assert progress.finished
    assert 0 < progress.started < progress.total
