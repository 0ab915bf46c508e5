! Reference reader for the differential test of the INPUT.IN reader: gfortran's own
! list-directed READ of the title and of one record of 19 values per READ statement.
!
! Usage: read_reference <list file> <output file>
! The list file names one input file per line. For each, the output holds "TITLE[<80
! characters>]" (or "NOTITLE" when the title cannot be read), then one line "REC" per record
! read (integers in decimal, reals as 8 hex digits of their bit pattern), "STOP" where the
! record loop ends (end of file or a value that cannot be read), and the line "@@END".
program read_reference
  implicit none
  character(len=4096) :: listpath, outpath, path
  character(len=80) :: title
  integer :: igroup, latt, ikind, idx(6), nmax, ios, ios2
  real :: a, b, c, alpha, beta, gamma, omega1, omega2, tollin

  call get_command_argument(1, listpath)
  call get_command_argument(2, outpath)
  open(10, file=trim(listpath), status='old', action='read')
  open(11, file=trim(outpath), status='replace', action='write')
  do
    read(10, '(A)', iostat=ios) path
    if (ios /= 0) exit
    open(12, file=trim(path), status='old', action='read')
    read(12, '(A80)', iostat=ios2) title
    if (ios2 /= 0) then
      write(11, '(A)') 'NOTITLE'
    else
      write(11, '(3A)') 'TITLE[', title, ']'
      do
        read(12, *, iostat=ios2) igroup, latt, ikind, a, b, c, alpha, beta, gamma, idx, nmax, &
            omega1, omega2, tollin
        if (ios2 /= 0) exit
        write(11, '(A,3(1X,I0),6(1X,Z8.8),7(1X,I0),3(1X,Z8.8))') 'REC', igroup, latt, ikind, &
            a, b, c, alpha, beta, gamma, idx, nmax, omega1, omega2, tollin
      end do
      write(11, '(A)') 'STOP'
    end if
    close(12)
    write(11, '(A)') '@@END'
  end do
  close(11)
end program read_reference
