! Reference writer for the differential test of the report-line writer: gfortran's own
! formatted WRITE of each case of a case file.
!
! Usage: format_reference <case file> <output file>
! Case file, per case: the field list on one line; the number of values; then per value one
! line "I <integer>", "R <8 hex digits: the bit pattern of the REAL(4)>", "L T" / "L F", or
! "T <length>" followed by a line holding the text (its first <length> characters are used).
! Output: the lines each WRITE produces, each case followed by the line "@@END".
!
! One WRITE statement serves every case: its list is 24 cycles of an integer run, a real run,
! one text and a logical run, each given by implied-do bounds (empty runs contribute nothing),
! so that any order of the values' types maps onto it.
program format_reference
  implicit none
  integer, parameter :: ncyc = 24, maxv = 2000
  integer :: iv(maxv), ia(ncyc), ib(ncyc), ra(ncyc), rb(ncyc), nt(ncyc), la(ncyc), lb(ncyc)
  real :: rv(maxv)
  logical :: lv(maxv)
  character(len=:), allocatable :: t01, t02, t03, t04, t05, t06, t07, t08, t09, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21, t22, t23, t24
  character(len=4000) :: line, fmtline, buf
  character(len=1) :: tag
  character(len=8) :: hex
  integer :: nval, j, k, c, ios, ni, nr, nl, len_text, bits, lastkind, kind
  character(len=256) :: inpath, outpath

  call get_command_argument(1, inpath)
  call get_command_argument(2, outpath)
  open(10, file=trim(inpath), status='old', action='read')
  open(11, file=trim(outpath), status='replace', action='write')
  do
    read(10, '(A)', iostat=ios) fmtline
    if (ios /= 0) exit
    read(10, *) nval
    ia = 1; ib = 0; ra = 1; rb = 0; nt = 0; la = 1; lb = 0
    ni = 0; nr = 0; nl = 0
    c = 1; lastkind = 0
    do j = 1, nval
      read(10, '(A)') line
      tag = line(1:1)
      select case (tag)
      case ('I'); kind = 1
      case ('R'); kind = 2
      case ('T'); kind = 3
      case default; kind = 4
      end select
      ! Start a new cycle when this type cannot continue the current one.
      if (kind < lastkind .or. (kind == lastkind .and. kind == 3)) then
        c = c + 1
        lastkind = 0
      end if
      if (c > ncyc) stop 'too many type runs'
      select case (kind)
      case (1)
        ni = ni + 1
        read(line(2:), *) iv(ni)
        if (lastkind /= 1) ia(c) = ni
        ib(c) = ni
      case (2)
        nr = nr + 1
        hex = adjustl(line(3:10))
        read(hex, '(Z8)') bits
        rv(nr) = transfer(bits, 1.0)
        if (lastkind /= 2) ra(c) = nr
        rb(c) = nr
      case (3)
        read(line(2:), *) len_text
        read(10, '(A)') buf
        nt(c) = 1
        select case (c)
      case (1); t01 = buf(1:len_text)
      case (2); t02 = buf(1:len_text)
      case (3); t03 = buf(1:len_text)
      case (4); t04 = buf(1:len_text)
      case (5); t05 = buf(1:len_text)
      case (6); t06 = buf(1:len_text)
      case (7); t07 = buf(1:len_text)
      case (8); t08 = buf(1:len_text)
      case (9); t09 = buf(1:len_text)
      case (10); t10 = buf(1:len_text)
      case (11); t11 = buf(1:len_text)
      case (12); t12 = buf(1:len_text)
      case (13); t13 = buf(1:len_text)
      case (14); t14 = buf(1:len_text)
      case (15); t15 = buf(1:len_text)
      case (16); t16 = buf(1:len_text)
      case (17); t17 = buf(1:len_text)
      case (18); t18 = buf(1:len_text)
      case (19); t19 = buf(1:len_text)
      case (20); t20 = buf(1:len_text)
      case (21); t21 = buf(1:len_text)
      case (22); t22 = buf(1:len_text)
      case (23); t23 = buf(1:len_text)
      case (24); t24 = buf(1:len_text)
        end select
      case (4)
        nl = nl + 1
        lv(nl) = line(3:3) == 'T'
        if (lastkind /= 4) la(c) = nl
        lb(c) = nl
      end select
      lastkind = kind
    end do
    do c = 1, ncyc  ! unused texts still need a value
      if (nt(c) == 0) then
        select case (c)
      case (1); t01 = ''
      case (2); t02 = ''
      case (3); t03 = ''
      case (4); t04 = ''
      case (5); t05 = ''
      case (6); t06 = ''
      case (7); t07 = ''
      case (8); t08 = ''
      case (9); t09 = ''
      case (10); t10 = ''
      case (11); t11 = ''
      case (12); t12 = ''
      case (13); t13 = ''
      case (14); t14 = ''
      case (15); t15 = ''
      case (16); t16 = ''
      case (17); t17 = ''
      case (18); t18 = ''
      case (19); t19 = ''
      case (20); t20 = ''
      case (21); t21 = ''
      case (22); t22 = ''
      case (23); t23 = ''
      case (24); t24 = ''
        end select
      end if
    end do
    write(11, '(' // trim(fmtline) // ')') &
       (iv(k), k = ia(1), ib(1)), (rv(k), k = ra(1), rb(1)), (t01, k = 1, nt(1)), (lv(k), k = la(1), lb(1)), &
       (iv(k), k = ia(2), ib(2)), (rv(k), k = ra(2), rb(2)), (t02, k = 1, nt(2)), (lv(k), k = la(2), lb(2)), &
       (iv(k), k = ia(3), ib(3)), (rv(k), k = ra(3), rb(3)), (t03, k = 1, nt(3)), (lv(k), k = la(3), lb(3)), &
       (iv(k), k = ia(4), ib(4)), (rv(k), k = ra(4), rb(4)), (t04, k = 1, nt(4)), (lv(k), k = la(4), lb(4)), &
       (iv(k), k = ia(5), ib(5)), (rv(k), k = ra(5), rb(5)), (t05, k = 1, nt(5)), (lv(k), k = la(5), lb(5)), &
       (iv(k), k = ia(6), ib(6)), (rv(k), k = ra(6), rb(6)), (t06, k = 1, nt(6)), (lv(k), k = la(6), lb(6)), &
       (iv(k), k = ia(7), ib(7)), (rv(k), k = ra(7), rb(7)), (t07, k = 1, nt(7)), (lv(k), k = la(7), lb(7)), &
       (iv(k), k = ia(8), ib(8)), (rv(k), k = ra(8), rb(8)), (t08, k = 1, nt(8)), (lv(k), k = la(8), lb(8)), &
       (iv(k), k = ia(9), ib(9)), (rv(k), k = ra(9), rb(9)), (t09, k = 1, nt(9)), (lv(k), k = la(9), lb(9)), &
       (iv(k), k = ia(10), ib(10)), (rv(k), k = ra(10), rb(10)), (t10, k = 1, nt(10)), (lv(k), k = la(10), lb(10)), &
       (iv(k), k = ia(11), ib(11)), (rv(k), k = ra(11), rb(11)), (t11, k = 1, nt(11)), (lv(k), k = la(11), lb(11)), &
       (iv(k), k = ia(12), ib(12)), (rv(k), k = ra(12), rb(12)), (t12, k = 1, nt(12)), (lv(k), k = la(12), lb(12)), &
       (iv(k), k = ia(13), ib(13)), (rv(k), k = ra(13), rb(13)), (t13, k = 1, nt(13)), (lv(k), k = la(13), lb(13)), &
       (iv(k), k = ia(14), ib(14)), (rv(k), k = ra(14), rb(14)), (t14, k = 1, nt(14)), (lv(k), k = la(14), lb(14)), &
       (iv(k), k = ia(15), ib(15)), (rv(k), k = ra(15), rb(15)), (t15, k = 1, nt(15)), (lv(k), k = la(15), lb(15)), &
       (iv(k), k = ia(16), ib(16)), (rv(k), k = ra(16), rb(16)), (t16, k = 1, nt(16)), (lv(k), k = la(16), lb(16)), &
       (iv(k), k = ia(17), ib(17)), (rv(k), k = ra(17), rb(17)), (t17, k = 1, nt(17)), (lv(k), k = la(17), lb(17)), &
       (iv(k), k = ia(18), ib(18)), (rv(k), k = ra(18), rb(18)), (t18, k = 1, nt(18)), (lv(k), k = la(18), lb(18)), &
       (iv(k), k = ia(19), ib(19)), (rv(k), k = ra(19), rb(19)), (t19, k = 1, nt(19)), (lv(k), k = la(19), lb(19)), &
       (iv(k), k = ia(20), ib(20)), (rv(k), k = ra(20), rb(20)), (t20, k = 1, nt(20)), (lv(k), k = la(20), lb(20)), &
       (iv(k), k = ia(21), ib(21)), (rv(k), k = ra(21), rb(21)), (t21, k = 1, nt(21)), (lv(k), k = la(21), lb(21)), &
       (iv(k), k = ia(22), ib(22)), (rv(k), k = ra(22), rb(22)), (t22, k = 1, nt(22)), (lv(k), k = la(22), lb(22)), &
       (iv(k), k = ia(23), ib(23)), (rv(k), k = ra(23), rb(23)), (t23, k = 1, nt(23)), (lv(k), k = la(23), lb(23)), &
       (iv(k), k = ia(24), ib(24)), (rv(k), k = ra(24), rb(24)), (t24, k = 1, nt(24)), (lv(k), k = la(24), lb(24))
    write(11, '(A)') '@@END'
  end do
  close(11)
end program format_reference
